// Writes the benchmarks' document with COUNT items as a data file at PATH, for benchmarks
// that start the real program on it.
// Usage: make-bench-document PATH COUNT

#include "BenchDocument.h"
#include "DataFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        fprintf(stderr, "usage: make-bench-document PATH COUNT\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const std::optional<QByteArray> bytes = DataFile::write(BenchDocument::make(atoi(argv[2])));
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile out(path);
    if (!bytes || !out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit()) {
        fprintf(stderr, "make-bench-document: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
