/*
 * Empty constructor and destructor of the QObject base that the editor factories derive from.
 */
#include "zoabstracteditorfactorybase.h"

ZoAbstractEditorFactoryBase::ZoAbstractEditorFactoryBase(QObject *parent) : QObject(parent)
{
}

ZoAbstractEditorFactoryBase::~ZoAbstractEditorFactoryBase() = default;
