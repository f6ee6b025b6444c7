/*
 * Streams the XML and turns each File element, in document order and whatever element encloses it,
 * into a Picture. The running sum of the delays gives each picture its start and the list its
 * total. Framing attributes are taken from the first File element only.
 */
#include "slidelistreader.h"

#include "toolerror.h"

#include <QFile>
#include <QXmlStreamReader>

void SlideListReader::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ToolError(ToolExit::MissingInput, QStringLiteral("cannot read %1").arg(path));
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("File"))
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        Picture p;
        p.path = attrs.value(QLatin1String("fullpath")).toString();
        p.delay = attrs.value(QLatin1String("timedelay")).toString().trimmed();
        p.start = m_total;
        // A delay that is not a number adds 0: delays "2", "abc", "3" give starts 0, 2, 2 and a
        // total of 5.
        m_total += p.delay.toDouble();
        if (m_pictures.isEmpty()) {
            for (const char *name : {"size", "aspect", "cropleft", "cropright", "croptop", "cropbottom",
                                     "padleft", "padright", "padtop", "padbottom"}) {
                const QString key = QLatin1String(name);
                if (attrs.hasAttribute(key))
                    m_framing.insert(key, attrs.value(key).toString());
            }
        }
        m_pictures.append(p);
    }
    // Pictures read before a parse error stay in the members, but the call still throws.
    if (xml.hasError())
        throw ToolError(ToolExit::MissingInput,
                        QStringLiteral("cannot read %1: %2").arg(path, xml.errorString()));
    if (m_pictures.isEmpty())
        throw ToolError(ToolExit::MissingInput, QStringLiteral("%1 lists no pictures").arg(path));
}
