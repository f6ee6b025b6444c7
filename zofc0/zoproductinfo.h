#pragma once

#include <QString>

// The product's compiled facts (names, single-instance id, default profile).
struct ZoProductInfo
{
    static QString productInfo(const QString &key);    // empty when unknown
    static void sendCIACollect(const QString &text);    // usage reports stay local
    static void setOverride(const QString &key, const QString &value);   // tests
};
