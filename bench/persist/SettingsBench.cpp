// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the settings file, by its size in MB (0: the program's own keys alone,
// the rest of the file a long section of other keys):
//  - BM_ShowRead: the one read of the show with every lookup it makes;
//  - BM_CloseWrite: the one locked read and durable write of the close with every key
//    it writes (and the variables it removes).
#include "platform/Profile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray SettingsOfSize(int megabytes)
{
    QByteArray file = "[form]\ntop=100\nleft=100\nwidth=420\nheight=310\n[pad]\nresettype=2\n"
                      "font=\"Verdana\", 10, [Bold], [clWhite]\n[vars]\nA=5\n[history]\n";
    for (int n = 0; file.size() < qsizetype(megabytes) * 1000000; ++n)
        file += "entry" + QByteArray::number(n) + "=the value of an entry that some other writer keeps\n";
    return file;
}

QString Prepare(QTemporaryDir& dir, int megabytes)
{
    const QString path = dir.filePath("zembocalc.ini");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(SettingsOfSize(megabytes));
    return path;
}

void BM_ShowRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = Prepare(dir, int(state.range(0)));
    for (auto _ : state) {
        const platform::IniSnapshot ini(path);
        int sum = ini.readInteger("form", "top", 0) + ini.readInteger("pad", "resettype", 2);
        for (const char* key : {"bkgcolor", "color", "anscolor", "rwcolor", "font"})
            sum += int(ini.readString("pad", key, "").size());
        for (const char* key : {"alwaysontop", "saveworkspace", "decimalplaces", "functionswidth"})
            sum += ini.readInteger("display", key, 0);
        for (char letter = 'A'; letter <= 'Z'; ++letter) sum += int(ini.readFloat("vars", QString(QChar(letter)), 0));
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_CloseWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = Prepare(dir, int(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        platform::IniUpdate ini(path);
        ++round;
        for (const char* key : {"top", "left", "width", "height"}) ini.writeInteger("form", key, round);
        for (const char* key : {"bkgcolor", "color", "anscolor", "rwcolor"}) ini.writeString("pad", key, "FFFFFF");
        ini.writeInteger("pad", "resettype", 2);
        ini.writeString("pad", "font", "\"Verdana\", 10, [Bold], [clWhite]");
        for (const char* key : {"alwaysontop", "saveworkspace", "decimalplaces", "functionswidth"})
            ini.writeInteger("display", key, round);
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            if (letter < 'D') ini.writeFloat("vars", QString(QChar(letter)), round);
            else ini.deleteKey("vars", QString(QChar(letter)));
        }
        ini.updateFile();
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

} // namespace

BENCHMARK(BM_ShowRead)->Arg(0)->Arg(1)->Arg(4)->Arg(10)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CloseWrite)->Arg(0)->Arg(1)->Arg(4)->Arg(10)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
