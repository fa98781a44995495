#pragma once

#include <string>

// A uniquely named file in the current directory (".ephemeral-XXXXXX") that
// exists for the lifetime of its object. The file is created empty with mode
// 0600, kept open while the object lives, and closed and deleted when the
// object is destroyed.
class EphemeralFile {
public:
    EphemeralFile();
    EphemeralFile(EphemeralFile&& other) noexcept;
    EphemeralFile(const EphemeralFile&) = delete;
    EphemeralFile& operator=(const EphemeralFile&) = delete;
    EphemeralFile& operator=(EphemeralFile&&) = delete;
    ~EphemeralFile();

    const std::string& path() const { return path_; }

private:
    bool movedFrom;
    int fd;
    std::string path_;
};

// Replaces the trailing run of 'X' characters of name (at least six) with
// random letters and digits and creates that file exclusively, retrying with a
// new name while the name already exists. Returns the open descriptor, or -1
// with errno set (EINVAL for a template that does not end in six 'X').
int makeEphemeralName(char* name);
