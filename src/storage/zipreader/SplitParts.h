#pragma once

#include <QFile>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zipreader {

// The parts of a split archive read as one run of bytes: part 1 first, the last part (".zip") at the end.
// Parts are measured when the set is opened and opened for reading when a read first reaches them.
class SplitParts {
public:
    // The most parts a set may have.
    static constexpr unsigned long MAX_PARTS = 65535;

    // Path of part `number` (1-based) of a set of `count` parts whose last part is `lastPartPath`: the
    // extension of the last part replaced by ".z" and the number in at least two digits.
    static std::string partPath(const std::string& lastPartPath, unsigned long number, unsigned long count);

    // Measures the `count` parts; false, with failedPart() set, when one is missing.
    bool open(const std::string& lastPartPath, unsigned long count);

    uint64_t size() const { return mSize; }
    unsigned long count() const { return static_cast<unsigned long>(mParts.size()); }
    uint64_t partStart(unsigned long index) const { return mParts[index].start; }
    // Offset in the joined parts of `offset` in the part of 0-based index `part`; nullopt when there is no
    // such part or the offset lies past its end.
    std::optional<uint64_t> joinedOffset(uint64_t part, uint64_t offset) const;
    // 0-based index of the part that holds `offset`; the last part for offsets at or past the end.
    unsigned long partIndexAt(uint64_t offset) const;

    // Reads exactly `length` bytes at `offset`; false, with failedPart() set, when the range leaves the
    // parts or a part cannot be opened or read to the length it had when the set was opened.
    bool read(uint64_t offset, uint8_t* buffer, size_t length);
    // 1-based number of the part where the last failure happened, 0 after clearFailure().
    unsigned long failedPart() const { return mFailedPart; }
    void clearFailure() { mFailedPart = 0; }

private:
    struct Part {
        std::string path;
        uint64_t start = 0;
        uint64_t size = 0;
    };
    struct OpenPart {
        unsigned long index = 0;
        std::unique_ptr<QFile> file;
        uint64_t lastUse = 0;
    };
    static constexpr size_t MAX_OPEN_PARTS = 4;

    QFile* openPart(unsigned long index);
    bool fail(unsigned long index);

    std::vector<Part> mParts;
    uint64_t mSize = 0;
    std::vector<OpenPart> mOpen;
    uint64_t mUseCounter = 0;
    unsigned long mFailedPart = 0;
};

} // namespace zipreader
