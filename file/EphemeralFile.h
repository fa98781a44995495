#pragma once

#include <string>

// A uniquely named file in the current directory (".ephemeral-XXXXXX") that
// lives as long as its object. The file is created empty with mode 0600 and
// its name is removed at once: nothing opens it by name, so no file is left
// behind however the process ends (even killed outright). The object's
// descriptor keeps the file; streams open further descriptors of it
// (Stream::openDescriptor). The file is gone once the last one is closed.
class EphemeralFile {
public:
    // Throws std::runtime_error "cannot create ephemeral file in DIR: REASON".
    EphemeralFile();
    EphemeralFile(EphemeralFile&& other) noexcept;
    EphemeralFile(const EphemeralFile&) = delete;
    EphemeralFile& operator=(const EphemeralFile&) = delete;
    EphemeralFile& operator=(EphemeralFile&&) = delete;
    ~EphemeralFile();

    // The name the file was created under; nothing is at it any more.
    const std::string& path() const { return path_; }
    // The object's descriptor of the file.
    int descriptor() const { return fd; }

private:
    int fd;
    std::string path_;
};

// Replaces the trailing run of 'X' characters of name (at least six) with
// random letters and digits and creates that file exclusively, retrying with a
// new name while the name already exists. Returns the open descriptor, or -1
// with errno set (EINVAL for a template that does not end in six 'X').
int makeEphemeralName(char* name);
