// The platform's read and write statuses in the library's own terms, for the library and the
// front ends built on it (not a public header: the platform's statuses are not either).
#pragma once

#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"

namespace JwwGaibu {

// BadBytes is Ok: the lines are there, with U+FFFD for the bytes that did not decode.
TReadStatus ReadStatusOf(platform::ReadStatus status);
TSaveStatus SaveStatusOf(platform::WriteStatus status);

}  // namespace JwwGaibu
