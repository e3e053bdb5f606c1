// How the reader reads a file: on how many threads, in pieces of how many bytes.
#pragma once

#include <cstdint>
#include <string>

#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"

namespace JwwGaibu::detail {

// The plan OpenTempFile takes for a file of fileBytes (0: not known): small files on the calling
// thread alone, larger ones with threads that read their numbers ahead.
platform::BatchPlan ReadPlanFor(std::uint64_t fileBytes);

// OpenTempFile by the given plan; the model is the same for every plan.
void OpenTempFileWith(TJGdata& jg, const std::u16string& fn, const platform::BatchPlan& plan);

}  // namespace JwwGaibu::detail
