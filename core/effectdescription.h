#pragma once

#include <QVariant>

// One parameter of an effect type. A table of them ends with a row whose key
// is null.
struct EffectParamDescription
{
    const char *key;
    QVariant defaultValue;
    const char *const *options;    // null-terminated choice texts, or null
    QVariant minimum;              // invalid when not bounded
    QVariant maximum;              // invalid when not bounded; "source_val" = frame size
};

// A child that the model creates under a type item at once. A table of them
// ends with an entry whose type is null.
struct EffectChildDescription
{
    const char *type;
    int id;
    const EffectParamDescription *params;
};

// One effect type. A table of them ends with a record whose name is null.
// Only name, nestedDescriptions, childDescriptions and params steer the
// model; the flags and texts are kept for readers of the table.
struct EffectDescription
{
    const char *name;
    quint8 flags[2];
    const char *labels[2];
    const EffectDescription *nestedDescriptions;
    const char *texts[5];
    const EffectChildDescription *childDescriptions;
    const EffectParamDescription *params;
};

// The table the program registers at start-up: the watermark record and the
// terminating record. Built on first use, which must come after the
// application object exists (the font default needs it).
const EffectDescription *watermarkEffectDescriptions();
