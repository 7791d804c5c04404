#include "commands.h"
#include "options.h"

#include "assets/artwork.h"

#include <cstdio>
#include <string>

// tovix-sim icon --size 256 --out tovix.png: the program's icon as a PNG file.
int run_icon(const Arguments& args)
{
    try {
        const Options options = read_options(args, {"size", "out"});
        const qint32 size = option_number(options, "size", 16, 1024);
        const std::string out = option_text(options, "out");
        if (out.empty())
            throw OptionError("--out needs the file to write");
        if (!artwork::program_icon(size).save(QString::fromStdString(out), "PNG")) {
            std::fprintf(stderr, "tovix-sim: cannot write %s\n", quoted_argument(out).c_str());
            return 1;
        }
        std::printf("{\"icon\": %d}\n", size);
        return 0;
    } catch (const OptionError& error) {
        return usage_error(error.what());
    }
}
