#pragma once

// Files on Windows are opened with CreateFileW (wide names, share modes, flags the C runtime does
// not offer) and kept as C runtime descriptors, as on Linux.

#include "platform/descriptor.h"

#include <windows.h>

// Hands an open handle to the C runtime as a binary descriptor; the Descriptor closes it. An
// invalid handle gives an invalid Descriptor.
Descriptor descriptor_from_handle(HANDLE handle, bool read_only);

// The handle behind a descriptor; INVALID_HANDLE_VALUE for none.
HANDLE handle_of(int fd);
