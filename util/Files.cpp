// MyFunc: a file's presence and its deletion.
#include "util/MyFunc.h"

#include "platform/Files.h"

namespace MyFunc {

bool FileExist(const std::u16string& name) { return !name.empty() && platform::FileExists(name); }

bool FileDel(const std::u16string& name) { return !name.empty() && platform::DeleteFile(name); }

}  // namespace MyFunc
