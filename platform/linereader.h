// Reading a text file that another program wrote, line by line as TextReader
// reads (a line ends at CR LF, LF or CR; past the end, empty lines and no
// error), keeping at most a bounded number of bytes of each line: the rest of
// a longer line is read and dropped, so no input can fill the memory with one
// line. The count files' lines are far shorter than the bound.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class BoundedTextReader {
public:
    static constexpr size_t kDefaultKeep = 4096;

    // Raises EInOutError (file not found, access denied, ...) when it cannot
    // open, as TextReader does.
    explicit BoundedTextReader(const std::string& path, size_t keep = kDefaultKeep);
    ~BoundedTextReader();
    BoundedTextReader(const BoundedTextReader&) = delete;
    BoundedTextReader& operator=(const BoundedTextReader&) = delete;

    // The next line, cut to its first keep bytes.
    std::string ReadLn();
    bool Eof();
    void Close();

private:
    bool fill();
    bool ready();
    size_t find(char c, size_t& cached);

    int fd_ = -1;
    std::string path_;
    size_t keep_;
    std::vector<char> buf_;
    size_t pos_ = 0, end_ = 0;
    // Where the next LF and CR at or after pos_ are (end_ for none); stale
    // once below pos_. Each byte is searched once, whatever the line ends.
    size_t lf_ = 0, cr_ = 0;
    bool skip_lf_ = false;  // the last line ended at a CR: a LF next belongs to it
};
