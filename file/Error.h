#pragma once

#include <exception>
#include <string>

// The file library's exception. The message is formatted like printf when the
// exception is built; output longer than 255 characters is cut to its first 255.
class Error : public std::exception {
public:
#if defined(__GNUC__)
    explicit Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
#else
    explicit Error(const char* format, ...);
#endif

    const char* what() const noexcept override;

private:
    std::string message;
};
