// libFuzzer target for the configuration reader. The file is hand-edited and may be damaged,
// so any bytes must load without a crash. Whatever they load into, one save must settle it:
// reading back that save and saving again gives the same store and the same bytes, so the
// settings a user keeps never drift from one run of the program to the next.
#include "config/ConfigFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A broken promise is a finding: say which one, then stop as a crash so libFuzzer keeps the input.
void Require(bool kept, const char* promise)
{
    if (kept)
        return;
    std::fprintf(stderr, "configuration fuzzer: %s\n", promise);
    std::abort();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SameEntry(const ConfigEntry& a, const ConfigEntry& b)
{
    return a.value == b.value && a.comment == b.comment && a.items == b.items;
}

bool SameStore(const CConfigFile& a, const CConfigFile& b)
{
    const auto& left = a.Sections();
    const auto& right = b.Sections();
    if (left.size() != right.size())
        return false;
    for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r) {
        if (l->first != r->first || l->second.size() != r->second.size())
            return false;
        for (auto lk = l->second.begin(), rk = r->second.begin(); lk != l->second.end(); ++lk, ++rk) {
            if (lk->first != rk->first || !SameEntry(lk->second, rk->second))
                return false;
        }
    }
    return true;
}

// Every read the program makes of a loaded value, so that a value no test thought of still
// goes through the number reading and the item split.
void ReadEverything(const CConfigFile& config)
{
    for (const auto& [name, section] : config.Sections()) {
        for (const auto& [key, entry] : section) {
            Require(config.GetString(name, key) == entry.value, "a value reads back as stored");
            (void)config.GetInt(name, key);
            for (int i = -1; i <= entry.ItemCount(); ++i)
                (void)entry.GetItemInt(i);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("input.cfg"));
    const QString first = folder.filePath(QStringLiteral("first.cfg"));
    const QString second = folder.filePath(QStringLiteral("second.cfg"));
    Require(folder.isValid() &&
                WriteBytes(input, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))),
            "the harness can write its input file");

    CConfigFile loaded;
    Require(loaded.Load(input), "a readable file loads, whatever it holds");
    ReadEverything(loaded);
    Require(loaded.Save(first), "a loaded store saves");

    CConfigFile reloaded;
    Require(reloaded.Load(first), "a saved file loads");
    Require(reloaded.Save(second), "a reloaded store saves");
    CConfigFile settled;
    Require(settled.Load(second), "a saved file loads");
    Require(SameStore(reloaded, settled), "after one save, load and save keep every section, key, value, comment and item");
    Require(ReadBytes(first) == ReadBytes(second), "after one save, load and save write the same bytes");
    return 0;
}
