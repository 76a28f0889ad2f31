/*
 * Wraps Windows handles as C runtime descriptors and gets them back.
 */
#include "platform/win32/handle_descriptor.h"

#include <fcntl.h>
#include <io.h>

Descriptor descriptor_from_handle(HANDLE handle, bool read_only)
{
    if (handle == INVALID_HANDLE_VALUE)
        return Descriptor();
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | (read_only ? _O_RDONLY : 0));
    // On failure the runtime did not take the handle, so it is closed here. The returned
    // Descriptor then holds the negative fd.
    if (fd < 0)
        CloseHandle(handle);
    return Descriptor(fd);
}

HANDLE handle_of(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }
