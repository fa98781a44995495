/*
 * Builds the exact-length read on the virtual read, advancing past each partial result until n
 * bytes arrive.
 */
#include "file/ByteStream.h"

#include "file/Error.h"

void ByteStream::readExactly(void* buffer, std::uint32_t n)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (n != 0) {
        const std::uint32_t got = read(bytes, n);
        if (got == 0)
            throw Error("File is closed");
        bytes += got;
        n -= got;
    }
}
