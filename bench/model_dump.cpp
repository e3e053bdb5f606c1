// Every public field of the model OpenTempFile reads, numbers by their bits: the dumps of two
// builds of the reader on the same files are the same text exactly when their models are equal.
//
//   model_dump FILE...            the dump of each file, one after another
//   model_dump --synthetic N SEED the dump of a synthetic file of N entities in code page 932 and
//                                 in UTF-8, written to a temporary folder and removed
//
// VELKA_READ_PLAN="THREADS PIECE_BYTES" reads every file by that plan instead of OpenTempFile's own,
// where the reader takes plans: the model must be the same for every plan.
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "gaibu/JwwGaibu.h"
#if __has_include("gaibu/detail/ReadPlan.h")
#include "gaibu/detail/ReadPlan.h"
#define VELKA_READ_PLANS 1
#endif
#include "SyntheticFile.h"

namespace {

using namespace JwwGaibu;

class Dump {
public:
    explicit Dump(std::FILE* out) : out_(out) {}

    Dump& operator<<(const char* s) {
        std::fputs(s, out_);
        return *this;
    }
    Dump& operator<<(int v) {
        std::fprintf(out_, " %d", v);
        return *this;
    }
    Dump& operator<<(bool v) { return *this << (v ? " T" : " F"); }
    Dump& operator<<(double v) {
        std::fprintf(out_, " %016" PRIx64, std::bit_cast<std::uint64_t>(v));
        return *this;
    }
    Dump& operator<<(const std::u16string& s) {
        std::fputs(" \"", out_);
        for (char16_t c : s) {
            if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') std::fputc(static_cast<char>(c), out_);
            else std::fprintf(out_, "\\u%04X", static_cast<unsigned>(c));
        }
        std::fputc('"', out_);
        return *this;
    }
    Dump& operator<<(const TJwwEntAttr& a) {
        return *this << " [" << a.IPNo << a.LGrp << a.Lay << a.Col << a.Ltp << a.Wid << a.Attr << "]";
    }
    Dump& operator<<(const TJwwEntLine& e) { return *this << e.att << e.CrvNo << e.x1 << e.y1 << e.x2 << e.y2; }
    Dump& operator<<(const TJwwEntText& e) {
        return *this << e.att << e.no << e.cc << e.cn << e.mw << e.mh << e.md << e.x1 << e.y1 << e.x2 << e.y2
                     << e.fo << e.st;
    }
    void End() { std::fputc('\n', out_); }

private:
    std::FILE* out_;
};

template <class T, class Each>
void List(Dump& d, const char* name, const std::vector<T>& list, int count, Each each) {
    d << name << count;
    d.End();
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) {
        d << " ";
        each(list[static_cast<std::size_t>(i)]);
        d.End();
    }
}

void DumpModel(const TJGdata& jg, Dump& d) {
    d << "status" << static_cast<int>(jg.LastReadStatus()) << " moji" << jg.MojiCode << " jikukaku" << jg.Jikukaku
      << " file" << jg.ZumenFile;
    d.End();
    d << "scales";
    for (double s : jg.LGrpScale) d << s;
    d << " sheet" << jg.ZumenXsize << jg.ZumenYsize;
    d.End();
    for (const TJwwMojisyu& m : jg.Mojisyu) d << " type" << m.W << m.H << m.D << m.C;
    d.End();
    d << "rgb";
    for (int v : jg.RGB) d << v;
    d.End();
    d << "zusun" << jg.Zusun << " area" << jg.AreaX1 << jg.AreaY1 << jg.AreaX2 << jg.AreaY2;
    d << " cur" << jg.CurLGrp << jg.CurLay << jg.CurCol << jg.CurLtp << jg.CurWid << jg.CurMjs << jg.CurMjsW
      << jg.CurMjsH << jg.CurMjsD << jg.CurMjsC << jg.CurFont;
    d.End();
    d << "points" << jg.IPointN;
    for (const TJwwIndPoint& p : jg.IPoints) d << " (" << p.flg << p.x << p.y << p.sta << ")";
    d << " widf" << jg.WidF;
    d.End();
    d << "lgstat";
    for (int v : jg.LGrpStat) d << v;
    for (const std::u16string& s : jg.LGrpName) d << s;
    d.End();
    d << "lystat";
    for (int v : jg.LayStat) d << v;
    for (const std::u16string& s : jg.LayName) d << s;
    d.End();
    List(d, "entno", jg.EntNo, jg.EntN, [&](const TJwwEntNo& e) { d << e.yn << e.no; });
    List(d, "line", jg.EntLine, jg.EntLineN, [&](const TJwwEntLine& e) { d << e; });
    d << "sunline" << jg.EntSunLine;
    d.End();
    List(d, "circle", jg.EntCirc, jg.EntCircN, [&](const TJwwEntCircle& e) { d << e.att << e.cx << e.cy << e.cr; });
    List(d, "arc", jg.EntArc, jg.EntArcN, [&](const TJwwEntArc& e) {
        d << e.att << e.cx << e.cy << e.cr << e.sa << e.ea << e.he << e.ka;
    });
    List(d, "text", jg.EntText, jg.EntTextN, [&](const TJwwEntText& e) { d << e; });
    List(d, "point", jg.EntPnt, jg.EntPntN, [&](const TJwwEntPnt& e) { d << e.att << e.px << e.py; });
    List(d, "mark", jg.EntMark, jg.EntMarkN,
         [&](const TJwwEntMark& e) { d << e.att << e.px << e.py << e.bai << e.ang << e.cod; });
    List(d, "dim", jg.EntDim, jg.EntDimN, [&](const TJwwEntDim& e) { d << e.att << e.lin << e.txt; });
    List(d, "block", jg.EntBlk, jg.EntBlkN, [&](const TJwwEntBlk& e) { d << e.att << e.px << e.py << e.nam; });
    List(d, "sl2", jg.EntSld2, jg.EntSld2N,
         [&](const TJwwEntSld2& e) { d << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2; });
    List(d, "sl3", jg.EntSld3, jg.EntSld3N, [&](const TJwwEntSld3& e) {
        d << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2 << e.x3 << e.y3;
    });
    List(d, "sl4", jg.EntSld4, jg.EntSld4N, [&](const TJwwEntSld4& e) {
        d << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2 << e.x3 << e.y3 << e.x4 << e.y4;
    });
    const auto round = [&](const TJwwEntSldC& e) {
        d << e.att << e.Color << e.cx << e.cy << e.cr << e.he << e.ka << e.sa << e.da << e.fl;
    };
    List(d, "sc", jg.EntSldC, jg.EntSldCN, round);
    List(d, "se", jg.EntSldE, jg.EntSldEN, round);
    const auto ring = [&](const TJwwEntSldD& e) {
        d << e.att << e.Color << e.cx << e.cy << e.cr << e.he << e.ka << e.sa << e.da << e.ri;
    };
    List(d, "so", jg.EntSldO, jg.EntSldON, ring);
    List(d, "sg", jg.EntSldG, jg.EntSldGN, ring);
}

void DumpFile(const std::filesystem::path& p) {
    Dump d(stdout);
    d << "== " << p.filename().string().c_str();
    d.End();
    TJGdata jg;
#ifdef VELKA_READ_PLANS
    if (const char* plan = std::getenv("VELKA_READ_PLAN")) {
        char* rest = nullptr;
        platform::BatchPlan read;
        read.threads = static_cast<unsigned>(std::strtoul(plan, &rest, 10));
        read.pieceBytes = std::strtoull(rest, nullptr, 10);
        JwwGaibu::detail::OpenTempFileWith(jg, p.u16string(), read);
    } else {
        jg.OpenTempFile(p.u16string());
    }
#else
    jg.OpenTempFile(p.u16string());
#endif
    DumpModel(jg, d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--synthetic") == 0) {
        const int entities = std::atoi(argv[2]);
        const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
        std::error_code ec;
        const auto dir = std::filesystem::temp_directory_path() /
                         ("velka-dump-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir, ec);
        for (const bool utf8 : {false, true}) {
            const auto p = dir / (utf8 ? "utf8.txt" : "cp932.txt");
            {
                const std::string bytes = bench::Generator(utf8, seed).Make(entities);
                std::ofstream out(p, std::ios::binary);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            DumpFile(p);
        }
        std::filesystem::remove_all(dir, ec);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: model_dump FILE... | model_dump --synthetic N SEED\n");
        return 64;
    }
    for (int i = 1; i < argc; ++i) DumpFile(argv[i]);
    return 0;
}
