// Reads a picture's pixel size with only a little more address space than the process has
// when it starts reading: prints "<width>x<height>", or "none" when the size cannot be read.
// Usage: size_under_limit PICTURE MEGABYTES
#include "PictureCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <sys/resource.h>

namespace {
// The address space the process holds now, in bytes.
qint64 addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
}

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    // The codec starts once; its start is not what is measured.
    PictureCodec::canEncode(PictureCodec::Format::Png);
    const qint64 now = addressSpace();
    if (now < 0)
        return 2;
    const rlim_t limit = rlim_t(now + QByteArray(argv[2]).toLongLong() * 1024 * 1024);
    const rlimit bounds { limit, limit };
    if (setrlimit(RLIMIT_AS, &bounds) != 0)
        return 2;
    const std::optional<QSize> size = PictureCodec::pixelSize(QFile::decodeName(argv[1]));
    if (size)
        std::printf("%dx%d\n", size->width(), size->height());
    else
        std::printf("none\n");
    return 0;
}
