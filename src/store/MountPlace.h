#pragma once

#include <cstdint>

#include <sys/types.h>

// Which mount an open file lies on: its device and the kernel's mount id. A bind mount of
// a folder of the same device has the same device but a mount id of its own.
class MountPlace {
public:
    // Of the open file `fd`; unknown when the system tells neither.
    static MountPlace of(int fd);

    bool known() const { return device != 0 || mount != 0; }
    friend bool operator==(const MountPlace&, const MountPlace&) = default;

private:
    dev_t device = 0;
    std::uint64_t mount = 0;
};
