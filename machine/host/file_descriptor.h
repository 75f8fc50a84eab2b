#pragma once
// Ownership of a host file descriptor: closed once, when its owner goes or is
// closed, on every path out.

namespace tarno::machine {

class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes `descriptor` over; a negative one (a failed open) owns nothing.
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool is_open() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    // Closes it now, for a caller that must know the close went well (the last
    // bytes of a file can fail here). Returns 0, or the errno of the close.
    int close();

private:
    int descriptor_ = -1;
};

}  // namespace tarno::machine
