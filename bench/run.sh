#!/bin/sh
# Builds a benchmark in a Release build of its own and runs it:
#   bench/run.sh [engine|report|thesaurus|lexsub|dictionary|model|judged|show] [--small] [--keep]
# engine (the default): the run and its transforms; report: the uniqueness report against the
# run that wrote its input; thesaurus: a thesaurus imported into a new synonym list (the
# thesaurus and the number of imports may follow); lexsub: the English dictionary's
# replacements against people's on the benchmark in ../shared/lexsub; dictionary: the
# dictionary's time and memory in a run against a list imported from the English thesaurus;
# model: the language model's forward pass against PyTorch's on the same models and sequences;
# judged: replacements judged by a language model in runs on real articles (--articles DIR,
# --model NAME): words a second, five copies against one, copies alike, memory and Stop;
# show FILE...: every replacement the dictionary offers in those texts, nothing drawn.
# Extra arguments go to the benchmark (--small for a quick check, --keep to keep the work
# folder).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
bench=engine_bench
case "$1" in
    engine) shift ;;
    report) bench=report_bench; shift ;;
    thesaurus) bench=thesaurus_bench; shift ;;
    lexsub) bench=lexsub_bench; shift ;;
    dictionary) bench=dictionary_bench; shift ;;
    model) bench=model_bench; shift ;;
    judged) bench=judged_bench; shift ;;
    show) bench=replacements_show; shift ;;
esac
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARAFOLD_BUILD_GUI=OFF \
    -DPARAFOLD_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "$bench"
exec "$build/bench/$bench" "$@"
