// Feeds arbitrary bytes to the data file reader; whatever reads must write and read back equal.
#include "DataFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ShelfModel> model = DataFile::read(bytes);
    if (!model)
        return 0;
    const std::optional<QByteArray> written = DataFile::write(*model);
    if (!written)
        std::abort();
    const std::optional<ShelfModel> again = DataFile::read(*written);
    if (!again || !(*again == *model))
        std::abort();
    // The written form is a fixed point: writing what was read back gives the same bytes.
    if (DataFile::write(*again) != written)
        std::abort();
    return 0;
}
