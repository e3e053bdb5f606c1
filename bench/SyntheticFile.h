// The synthetic exchange file of the benchmarks: a header, then a mix of every entity record the
// host writes, with Japanese texts, in code page 932 or in UTF-8 with the mark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace bench {

// Japanese texts in both encodings.
struct Word {
    // NUL-terminated bytes of the same text in each encoding. Lengths differ: the first word takes
    // 4 bytes here and 6 in UTF-8, a half-width kana 1 and 3.
    const char* cp932;
    const char* utf8;
};
// Block and TextRecord draw an index with Below(10), so the table needs at least ten entries, and
// later ones are used only if that number grows. Header takes entry 1. A hex escape runs on
// through following hex digits; in the last entry the blank before 1/100 ends it.
inline constexpr Word kWords[] = {
    {"\x90\xa1\x96\x40", "\xe5\xaf\xb8\xe6\xb3\x95"},                                          // 寸法
    {"\x95\xbd\x96\xca\x90\x7d", "\xe5\xb9\xb3\xe9\x9d\xa2\xe5\x9b\xb3"},                      // 平面図
    {"\x92\xca\x82\xe8\x90\x63", "\xe9\x80\x9a\xe3\x82\x8a\xe8\x8a\xaf"},                      // 通り芯
    {"\x83\x65\x83\x4c\x83\x58\x83\x67", "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88"},  // テキスト
    {"\xb1\xb2\xb3\xb4\xb5", "\xef\xbd\xb1\xef\xbd\xb2\xef\xbd\xb3\xef\xbd\xb4\xef\xbd\xb5"},  // ｱｲｳｴｵ
    {"\x8a\x94\x8e\xae\x89\xef\x8e\xd0", "\xe6\xa0\xaa\xe5\xbc\x8f\xe4\xbc\x9a\xe7\xa4\xbe"},  // 株式会社
    {"\x90\xdd\x94\xf5", "\xe8\xa8\xad\xe5\x82\x99"},                                          // 設備
    {"\x90\x7d\x96\xca\x94\xd4\x8d\x86", "\xe5\x9b\xb3\xe9\x9d\xa2\xe7\x95\xaa\xe5\x8f\xb7"},  // 図面番号
    {"\x82\x50\x8a\x4b\x95\xbd\x96\xca\x90\x7d",
     "\xef\xbc\x91\xe9\x9a\x8e\xe5\xb9\xb3\xe9\x9d\xa2\xe5\x9b\xb3"},                          // １階平面図
    {"\x8f\x6b\x8e\xda 1/100", "\xe7\xb8\xae\xe5\xb0\xba 1/100"},                              // 縮尺 1/100
};
inline constexpr Word kFont = {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",
                    "\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf"};  // ＭＳ ゴシック

// Text makes no draw, so with one seed both encodings get the same sequence of records and
// numbers; only the words' bytes and the mark differ.
class Generator {
public:
    // seed: another mix of the same records, for comparisons on more than one file
    explicit Generator(bool utf8, std::uint32_t seed = 20260101u) : utf8_(utf8), rng_(seed) {}

    // The whole file, about `entities` entities after a header.
    std::string Make(int entities) {
        // The mark has to be the first bytes of the file, ahead of the header.
        if (utf8_) out_ += "\xEF\xBB\xBF";
        // The loop below can overshoot, as a polyline adds 2 to 9 at once: from 99 of 100 it may
        // end at 108. With 0 entities only the header is written.
        Header();
        while (count_ < entities) Block();
        // A member is not moved on return by itself; this avoids copying the whole file. count_ is
        // not reset, so a Generator serves one Make.
        return std::move(out_);
    }

private:
    std::uint32_t Next() { return static_cast<std::uint32_t>(rng_()); }
    // 0 to n - 1; n must be positive, as 0 would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

    // Coordinates as the host writes them: mostly short decimals, some with many digits.
    void Num(bool blank = true) {
        if (blank) out_ += ' ';
        const int kind = Below(10);
        // -10000.00 to 9999.99 in steps of 0.01: a draw of 1234567 gives 2345.67.
        const double v = (static_cast<double>(Next() % 2000000) - 1000000.0) / 100.0;
        char buf[40];
        // Three in ten are whole numbers, cut toward zero: 2345.67 gives 2345.
        if (kind < 3) {
            std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
        } else if (kind < 8) {
            // Half have one to four decimals, trailing zeros kept: 2345.7 or 2345.6700.
            std::snprintf(buf, sizeof buf, "%.*f", 1 + Below(4), v);
        } else {
            // Dividing by 7 fills the 15 digits: 2345.67 gives 335.095714285714. The smallest
            // nonzero size, about 0.0014, is still printed without an exponent.
            std::snprintf(buf, sizeof buf, "%.15g", v / 7.0);
        }
        out_ += buf;
    }
    void Nums(int n) {
        for (int i = 0; i < n; ++i) Num();
    }
    void Line(const char* s) {
        out_ += s;
        out_ += "\r\n";
    }
    void End() { out_ += "\r\n"; }
    const char* Text(const Word& w) const { return utf8_ ? w.utf8 : w.cp932; }

    void Header() {
        Line("hq");
        // Built in pieces because the word in the path depends on the encoding; Line then adds the
        // rest and the line end.
        out_ += "file=C:\\drawings\\";
        out_ += Text(kWords[1]);
        Line(" 01.zumen");
        Line("hk 0");
        Line("hs 100 100 50 50 100 100 100 100 100 100 100 100 100 100 100 100");
        Line("hzs 420 297");
        Line("hcw 2 2.5 3 3.5 4 5 6 7 8 10");
        Line("hch 2 2.5 3 3.5 4 5 6 7 8 10");
        Line("hcd 0 0 0 0.5 0.5 0.5 1 1 1 1");
        Line("hcc 1 2 3 4 5 6 7 2 2 2");
        Line("hp1 0 0");
        Line("hp2ln 1000 0");
        Line("hp3 500 500");
    }

    // A few attribute records, then one group of entities.
    void Block() {
        char buf[64];
        if (Below(4) == 0) {
            std::snprintf(buf, sizeof buf, "lg%X", Below(16));
            Line(buf);
            std::snprintf(buf, sizeof buf, "ly%X", Below(16));
            Line(buf);
        }
        std::snprintf(buf, sizeof buf, "lc%d", 1 + Below(9));
        Line(buf);
        if (Below(3) == 0) {
            std::snprintf(buf, sizeof buf, "lt%d", 1 + Below(9));
            Line(buf);
        }
        if (Below(8) == 0) Line("z1");
        if (Below(16) == 0) Line("hhp1ln");
        // Percent of blocks, not of entities: a polyline block counts once here but adds several
        // entities. The limits are cumulative, so changing one shifts share between two
        // neighbouring branches.
        const int what = Below(100);
        if (what < 25) {
            Out("", 4);  // a bare line
            ++count_;
        } else if (what < 40) {
            Line("pl");
            // 2 to 9 bare lines between pl and #, each counted as an entity.
            const int n = 2 + Below(8);
            for (int i = 0; i < n; ++i) Out("", 4);
            Line("#");
            count_ += n;
        } else if (what < 48) {
            Out("ci", 3);
            ++count_;
        } else if (what < 55) {
            Out("ci", 7);
            ++count_;
        } else if (what < 68) {
            TextRecord("ch");
        } else if (what < 71) {
            Line("pn2");
            Out("pt", 2);
            ++count_;
        } else if (what < 74) {
            out_ += "pt";
            Nums(4);
            std::snprintf(buf, sizeof buf, " %d\r\n", 1 + Below(6));
            out_ += buf;
            ++count_;
        } else if (what < 80) {
            // The three records msg, bare line and cs count as one entity. The text after the
            // quote has no closing quote; the line end finishes it.
            Line("msg");
            Out("", 4);
            out_ += "cs";
            Nums(4);
            std::snprintf(buf, sizeof buf, " \"%d.%d\r\n", Below(10000), Below(1000));
            out_ += buf;
            ++count_;
        } else if (what < 92) {
            std::snprintf(buf, sizeof buf, "lc10 %d", static_cast<int>(Next() & 0xffffff));
            Line(buf);
            // Two to four points, so sl carries 4, 6 or 8 numbers.
            const int points = 2 + Below(3);
            Out("sl", points * 2);
            ++count_;
        } else if (what < 96) {
            out_ += Below(2) == 0 ? "sc" : "so";
            Nums(7);
            std::snprintf(buf, sizeof buf, " %d\r\n", Below(3));
            out_ += buf;
            ++count_;
        } else {
            out_ += "BL";
            Nums(2);
            out_ += ' ';
            out_ += Text(kWords[static_cast<std::size_t>(Below(10))]);
            End();
            ++count_;
        }
    }

    // A record of numbers; without a code, a bare line of them.
    void Out(const char* code, int values) {
        // Without a code the line starts with the number itself, no blank before it; that number
        // comes off values, so Out("", 4) still writes four. values must be at least 1 then.
        if (*code == '\0') {
            Num(false);
            --values;
        }
        out_ += code;
        Nums(values);
        End();
    }

    void TextRecord(const char* code) {
        // One text in ten is preceded by a record naming the font.
        if (Below(10) == 0) {
            out_ += "cn\"$";
            out_ += Text(kFont);
            End();
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "cn%d", 1 + Below(10));
        Line(buf);
        out_ += code;
        Nums(4);
        // The quote opens the text and CR LF ends it. The number after the word varies the texts,
        // as in "寸法 123 with no closing quote.
        out_ += " \"";
        out_ += Text(kWords[static_cast<std::size_t>(Below(10))]);
        std::snprintf(buf, sizeof buf, " %d", Below(1000));
        out_ += buf;
        End();
        ++count_;
    }

    bool utf8_;
    std::mt19937 rng_;
    std::string out_;
    // Entities written so far, which Make's loop tests; attribute records do not count.
    int count_ = 0;
};

}  // namespace bench
