#pragma once

// The converter's own quoting, command-line and output-parsing functions,
// bound here under the names the tool tests use, so they all come from one
// place.

#include "outputparsers.h"
#include "zoplatform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace EngineParsers {

// The quoting helper: "path" with every embedded " written """.
inline QString quotePath(const QString &path)
{
    return ZoPlatform::quoted(path);
}

// The logged and started line: the program in quotes, then every element
// followed by one space.
inline QString commandLine(const QString &program, const QStringList &elements)
{
    QString line = ZoPlatform::quoted(program) + QLatin1Char(' ');
    for (const QString &e : elements)
        line += e + QLatin1Char(' ');
    return line;
}

// The pictures-to-video input duration ("Input ... Duration: h:m:s.f,"), the
// fraction read by its digit count; 0 when there is none.
inline double GetPtoVTime(const QByteArray &chunk)
{
    double seconds = 0;
    return parseInputDuration(chunk, &seconds) ? seconds : 0;
}

using ::parseEncodeTime;
using ::parsePictureNumber;

} // namespace EngineParsers
