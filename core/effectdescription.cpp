/*
 * Builds, on first use, the effect table the program registers: one watermark record with eight
 * parameter rows, followed by the null-named record that ends the table. All arrays are
 * function-local statics, so the returned pointer and everything it reaches stay valid for the
 * rest of the run.
 */
#include "effectdescription.h"

#include <QColor>
#include <QFont>

const EffectDescription *watermarkEffectDescriptions()
{
    static const char *const fontStyles[] = {"Regular", "Italic", "Bold", "Bold Italic", nullptr};
    // Marks the two position bounds as the frame size instead of a fixed number.
    static const QVariant frameSize(QStringLiteral("source_val"));
    static const EffectParamDescription params[] = {
        {"wm_vposition", 30, nullptr, -400, frameSize},
        {"wm_hposition", 30, nullptr, -400, frameSize},
        {"wm_transparency", 0, nullptr, 0, 100},
        {"wm_fontstyle", QStringLiteral("Regular"), fontStyles, QVariant(), QVariant()},
        {"wm_imagekeepratio", true, nullptr, QVariant(), QVariant()},
        {"wm_fontcolor", QColor(Qt::white), nullptr, QVariant(), QVariant()},
        {"wm_fontsize", 20, nullptr, 1, 38},
        {"wm_fontname", QFont(QStringLiteral("Tahoma")), nullptr, QVariant(), QVariant()},
        {nullptr, QVariant(), nullptr, QVariant(), QVariant()},
    };
    static const EffectDescription table[] = {
        {"Watermark", {1, 1}, {"Watermark", "Watermark"}, nullptr, {"", "", "", "", ""}, nullptr, params},
        {nullptr, {0, 0}, {nullptr, nullptr}, nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr, nullptr},
    };
    return table;
}
