#pragma once

// A file of plain tables, written and read back without parsing: the parsed form of a large
// synonym list kept in the cache folder. The file starts with a fixed header (a magic text, a
// stamp the caller chooses and a checksum of everything after the header); then come the
// tables, each its byte count and its bytes, padded to eight bytes. A file that was cut or
// damaged fails its checksum and is not used.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/ByteHash.h"
#include "wordlists/LoadStop.h"

namespace pf {

// What the header holds besides the checksum: tells whether the file was made from the input
// it is read for.
struct TableFileStamp {
    std::uint64_t format = 0;
    std::uint64_t inputSize = 0;
    std::uint64_t inputHash = 0;
    bool operator==(const TableFileStamp&) const = default;
};

// Writes the tables into a temporary file beside `target` and renames it over the target when
// Commit() is called; without Commit() the temporary file goes. Throws std::runtime_error when
// a write fails. A cache needs no flush to the disk: a file cut by a crash fails its checksum.
class TableFileWriter {
public:
    // Writes a large table in pieces and asks `stop` between them (LoadStopped).
    TableFileWriter(std::filesystem::path target, const TableFileStamp& stamp, StopCheck stop = {});
    ~TableFileWriter();
    TableFileWriter(const TableFileWriter&) = delete;
    TableFileWriter& operator=(const TableFileWriter&) = delete;

    void WriteBytes(const void* data, std::size_t bytes);
    template <typename Table>
    void WriteTable(const Table& table) {
        static_assert(std::is_trivially_copyable_v<typename Table::value_type>);
        WriteBytes(table.data(), table.size() * sizeof(typename Table::value_type));
    }
    template <typename Value>
    void WriteValue(const Value& value) {
        static_assert(std::is_trivially_copyable_v<Value>);
        WriteBytes(&value, sizeof value);
    }
    void Commit();

private:
    void Raw(const void* data, std::size_t bytes);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    TableFileStamp stamp_;
    StopCheck stop_;
    int fd_ = -1;
    std::uint64_t hash_;
};

// Reads the tables back in the order they were written. Every read returns false when the
// file ends early or holds a table of another size than the reader can take; Finish() tells
// whether the file ended where its tables did and its checksum holds. Reads a large table in
// pieces and asks `stop` between them (LoadStopped).
class TableFileReader {
public:
    // False from Open() when the file is missing, shorter than its header or of another stamp.
    TableFileReader(const std::filesystem::path& file, StopCheck stop);
    ~TableFileReader();
    TableFileReader(const TableFileReader&) = delete;
    TableFileReader& operator=(const TableFileReader&) = delete;

    bool Open(const TableFileStamp& expected);

    // Reads the next table's bytes into `data`, which has room for exactly `bytes`.
    bool ReadBytes(void* data, std::size_t bytes);
    // The next table's byte count (so that the caller can make room), at most `most` bytes.
    bool NextSize(std::uint64_t& bytes, std::uint64_t most);
    template <typename Table>
    bool ReadTable(Table& table, std::uint64_t mostBytes = std::uint64_t{1} << 36) {
        using Value = typename Table::value_type;
        static_assert(std::is_trivially_copyable_v<Value>);
        std::uint64_t bytes = 0;
        if (!NextSize(bytes, mostBytes) || bytes % sizeof(Value) != 0) {
            return false;
        }
        table.resize(static_cast<std::size_t>(bytes / sizeof(Value)));
        return Body(table.data(), static_cast<std::size_t>(bytes));
    }
    template <typename Value>
    bool ReadValue(Value& value) {
        static_assert(std::is_trivially_copyable_v<Value>);
        return ReadBytes(&value, sizeof value);
    }
    bool Finish();

private:
    bool Raw(void* data, std::size_t bytes);
    bool Body(void* data, std::size_t bytes);

    StopCheck stop_;
    int fd_ = -1;
    std::uint64_t unread_ = 0;  // the file's bytes not read yet
    std::uint64_t expectedHash_ = 0;
    std::uint64_t hash_;
};

}  // namespace pf
