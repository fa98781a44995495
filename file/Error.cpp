/*
 * Formats the message once into a fixed buffer and keeps a copy, so what() only returns stored
 * text.
 */
#include "file/Error.h"

#include <cstdarg>
#include <cstdio>

Error::Error(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    message = buffer;
}

const char* Error::what() const noexcept
{
    return message.c_str();
}
