// MyFunc: the memory hint, for the layers that may not call the platform.
#include "util/MyFunc.h"

#include "platform/TextFile.h"

namespace MyFunc {

void AdviseLargeBlock(void* data, std::size_t bytes) { platform::AdviseLargeBlock(data, bytes); }

}  // namespace MyFunc
