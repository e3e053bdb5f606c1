#!/usr/bin/env bash
# Compares the models the reader of an earlier commit and the present one make of the same files:
# the examples, the fuzz corpora, the test fixtures, synthetic files of several seeds and a
# generated set of odd files (numbers of every shape, tabs, quotes, control characters, bytes that
# do not decode, lines cut anywhere). Each build dumps every model with bench/model_dump; the
# dumps must be the same text, and so must the present reader's by other plans (threads reading
# ahead, pieces of a few bytes). Exit 1 on any difference.
#
#   bash scripts/compare-reader.sh BASE [GENERATED_FILES]   BASE: a commit, e.g. the one before a change
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:?usage: compare-reader.sh BASE [GENERATED_FILES]}
count=${2:-3000}
work=build/compare-reader
rm -rf "$work"
mkdir -p "$work/base" "$work/files"

# the earlier tree, with the present dump program and generator (it may predate them)
git archive "$base" | tar -x -C "$work/base"
cp bench/model_dump.cpp bench/ModelDump.h bench/SyntheticFile.h "$work/base/bench/"
grep -q 'add_bench(model_dump)' "$work/base/bench/CMakeLists.txt" ||
  printf '\nadd_bench(model_dump)\n' >> "$work/base/bench/CMakeLists.txt"
cmake -S "$work/base" -B "$work/base-build" -DCMAKE_BUILD_TYPE=Release -DVELKA_TESTS=OFF >/dev/null
cmake --build "$work/base-build" --target model_dump -j 4 >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native --target model_dump -j 4 >/dev/null

# the generated set
python3 - "$work/files" "$count" <<'EOF'
import random, sys
out, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(26)
def number():
    k = rng.randrange(12)
    if k == 0: return str(rng.randrange(-10**6, 10**6))
    if k == 1: return "%.*f" % (rng.randrange(1, 6), rng.uniform(-1e5, 1e5))
    if k == 2: return repr(rng.uniform(-1e6, 1e6))
    if k == 3: return "%.17g" % rng.uniform(-1, 1)
    if k == 4: return "%de%d" % (rng.randrange(1, 10**rng.randrange(1, 20)), rng.randrange(-330, 330))
    if k == 5: return "".join(rng.choice("0123456789") for _ in range(rng.randrange(1, 40))) + "." + \
                      "".join(rng.choice("0123456789") for _ in range(rng.randrange(0, 40)))
    if k == 6: return rng.choice(["", "+", "-"]) + rng.choice(["", "0", "00"]) + "." + str(rng.randrange(10**6))
    if k == 7: return rng.choice(["1e", "e5", ".", "-", "+.", "1.2.3", "0x10", "$1F", "1e+", "NAN", "1,5", "--1"])
    if k == 8: return "%.15g" % (rng.uniform(-1e4, 1e4) / 7)
    if k == 9: return "%d.%0*d" % (rng.randrange(10**15), rng.randrange(1, 8), rng.randrange(10**7))
    if k == 10: return "%.3e" % rng.uniform(-1e-300, 1e300)
    return str(rng.randrange(10**18, 10**20)) + rng.choice(["", ".5", "e-3", "000"])
codes = ["", "lc1", "lc10", "lt2", "lw3", "lg1", "lyA", "lgn", "lyn", "cn1", "cn0", "cn$font", "cc2", "pn3",
         "z1", "z3", "pl", "#", "msg", "hp1", "hp2ln", "hp3-", "hhp1ci", "ci", "pt", "BL", "sl", "sc", "se",
         "so", "sg", "ch", "cs1", "cx", "hk", "hs", "hzs", "hcw", "hch", "hcd", "hcc", "hn", "hrgb", "bz",
         "file=x", "hq", "cv"]
texts = ["abc", "\x90\xa1\x96\x40", "\xe5\xaf\xb8\xe6\xb3\x95", "a\"b c", "x=y z", "\xff\xfe", "\x82", "\xe5\xaf"]
def line():
    k = rng.randrange(10)
    if k < 4:
        parts = [number() for _ in range(rng.choice([4, 4, 4, 3, 5]))]
    else:
        parts = [rng.choice(codes)] + [number() for _ in range(rng.randrange(0, 12))]
        if rng.randrange(4) == 0: parts.append(rng.choice(texts))
    seps = [rng.choice([" ", " ", " ", "  ", "\t", " \t", "\x01", " \x7f"]) for _ in parts]
    s = "".join((seps[i] if i else rng.choice(["", "", " ", "\t"])) + p for i, p in enumerate(parts))
    if rng.randrange(8) == 0: s += rng.choice([" ", "\t", "\"q w", "=", "\x00", "\x1f"])
    return s
for n in range(count):
    lines = [line() for _ in range(rng.randrange(1, 200))]
    breaks = [rng.choice(["\r\n", "\r\n", "\n", "\r"]) for _ in lines]
    data = "".join(l + b for l, b in zip(lines, breaks)).encode("latin-1")
    mark = rng.randrange(6)
    if mark == 0: data = b"\xef\xbb\xbf" + data
    if rng.randrange(5) == 0 and data: data = data[:rng.randrange(len(data))]  # cut anywhere
    with open("%s/g%05d.txt" % (out, n), "wb") as f: f.write(data)
EOF

files=(examples/JWC_TEMP.TXT tests/gui/JWC_TEMP.TXT tests/fuzz/corpus/* tests/fuzz/corpus-pipeline/* "$work"/files/*)
"$work/base-build/bench/model_dump" "${files[@]}" > "$work/base.dump"
build/native/bench/model_dump "${files[@]}" > "$work/new.dump"
for seed in 1 2 3; do
  "$work/base-build/bench/model_dump" --synthetic 200000 "$seed" >> "$work/base.dump"
  build/native/bench/model_dump --synthetic 200000 "$seed" >> "$work/new.dump"
done
models=$(grep -c '^== ' "$work/new.dump")
if cmp -s "$work/base.dump" "$work/new.dump"; then
  echo "compare-reader: $models models identical to those of $base ($(wc -c < "$work/new.dump") bytes of dump)"
else
  echo "compare-reader: the models differ from those of $base:" >&2
  diff "$work/base.dump" "$work/new.dump" | head -20 >&2
  exit 1
fi

# the present reader by other plans where it takes them: threads reading ahead, pieces of a few bytes
if grep -q VELKA_READ_PLAN bench/model_dump.cpp && [ -f gaibu/detail/ReadPlan.h ]; then
  for plan in "0 16" "1 64" "3 4096" "3 262144"; do
    VELKA_READ_PLAN="$plan" build/native/bench/model_dump "${files[@]}" > "$work/plan.dump"
    for seed in 1 2 3; do
      VELKA_READ_PLAN="$plan" build/native/bench/model_dump --synthetic 200000 "$seed" >> "$work/plan.dump"
    done
    if ! cmp -s "$work/base.dump" "$work/plan.dump"; then
      echo "compare-reader: by the plan '$plan' (threads, piece bytes) the models differ:" >&2
      diff "$work/base.dump" "$work/plan.dump" | head -20 >&2
      exit 1
    fi
    echo "compare-reader: the same $models models by the plan '$plan' (threads, piece bytes)"
  done
fi
