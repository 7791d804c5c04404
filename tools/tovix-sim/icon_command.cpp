#include "commands.h"
#include "options.h"

#include "assets/artwork.h"

#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <string>

namespace {

// The icon as a scalable picture: the same painting, recorded by an SVG generator.
bool save_svg_icon(int size, const QString& file)
{
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(QStringLiteral("tovix"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    artwork::paint_program_icon(painter, size);
    return painter.end();
}

}  // namespace

// tovix-sim icon --size 256 --out tovix.png: the program's icon as a PNG file, or as an SVG
// file when the name ends in .svg.
int run_icon(const Arguments& args)
{
    try {
        const Options options = read_options(args, {"size", "out"});
        const qint32 size = option_number(options, "size", 16, 1024);
        const std::string out = option_text(options, "out");
        if (out.empty())
            throw OptionError("--out needs the file to write");
        const QString file = QString::fromStdString(out);
        const bool saved = file.endsWith(QStringLiteral(".svg")) ? save_svg_icon(size, file)
                                                                 : artwork::program_icon(size).save(file, "PNG");
        if (!saved) {
            std::fprintf(stderr, "tovix-sim: cannot write %s\n", quoted_argument(out).c_str());
            return 1;
        }
        std::printf("{\"icon\": %d}\n", size);
        return 0;
    } catch (const OptionError& error) {
        return usage_error(error.what());
    }
}
