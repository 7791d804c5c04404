#include "commands.h"
#include "options.h"

#include "assets/artwork.h"

#include <cstdio>

// tovix-sim icon --size 256 --out tovix.png: the program's icon as a PNG file.
int run_icon(const QStringList& args)
{
    try {
        const QMap<QString, QString> options = read_options(args, {QStringLiteral("size"), QStringLiteral("out")});
        const qint32 size = option_number(options, QStringLiteral("size"), 16, 1024);
        const QString out = options.value(QStringLiteral("out"));
        if (out.isEmpty())
            throw OptionError(QStringLiteral("--out needs the file to write"));
        if (!artwork::program_icon(size).save(out, "PNG")) {
            std::fprintf(stderr, "tovix-sim: cannot write %s\n", qPrintable(quoted(out)));
            return 1;
        }
        std::printf("{\"icon\": %d}\n", size);
        return 0;
    } catch (const OptionError& error) {
        return usage_error(error.message());
    }
}
