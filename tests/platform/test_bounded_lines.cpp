// The bounded line reader splits lines as TextReader does and keeps at most
// its bound of each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/linereader.h"
#include "platform/sysutils.h"
#include "platform/textfile.h"
#include "tests/support/temp_folder.h"

namespace {

struct Folder : TempFolder {
    Folder() : TempFolder("boundedlines") {}
    std::string write(const std::string& bytes) const {
        const std::string path = Path("f.txt");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

template <class Reader>
std::vector<std::string> readAll(Reader&& r) {
    std::vector<std::string> lines;
    while (!r.Eof()) lines.push_back(r.ReadLn());
    lines.push_back(r.ReadLn());  // past the end: an empty line
    return lines;
}

}  // namespace

TEST(BoundedTextReader, LineEndsAsTextReaderReadsThem) {
    Folder t;
    const size_t block = 64 * 1024;  // the reader's read size
    const std::string cases[] = {
        "",
        "one",
        "a\r\nb\nc\rd\r\r\n\n\re",
        "end\r\n",
        "end\r",
        "\n\n\n",
        std::string(block - 1, 'x') + "\r\nnext",     // CR LF across a read
        std::string(block - 1, 'x') + "\rnext",       // a lone CR at the end of a read
        std::string(block, 'x') + "\nafter" + std::string(3 * block, '\r'),
        std::string("nul\0byte\n\xff\xb0", 11),
    };
    for (const std::string& text : cases) {
        const std::string path = t.write(text);
        // A bound above every line here: the lines are those TextReader reads.
        EXPECT_TRUE(readAll(BoundedTextReader(path, 1 << 20)) == readAll(TextReader(path))) << text.substr(0, 20);
    }
}

TEST(BoundedTextReader, KeepsTheStartOfALongLineAndGoesOnAfterIt) {
    Folder t;
    const std::string path = t.write("abcdefgh\r\nxy\n" + std::string(3 << 20, 'z') + "\r\nlast");
    BoundedTextReader r(path, 4);
    EXPECT_EQ(r.ReadLn(), "abcd");
    EXPECT_EQ(r.ReadLn(), "xy");
    EXPECT_EQ(r.ReadLn(), "zzzz");
    EXPECT_EQ(r.ReadLn(), "last");
    EXPECT_TRUE(r.Eof());
    EXPECT_EQ(BoundedTextReader(path).ReadLn().size(), 8u);  // the default bound is far above a count line

    EXPECT_THROW(BoundedTextReader(t.Path("none.txt")), EInOutError);
    EXPECT_THROW(BoundedTextReader(t.dir), EInOutError);  // a folder
    r.Close();
    EXPECT_THROW(r.ReadLn(), EInOutError);
}
