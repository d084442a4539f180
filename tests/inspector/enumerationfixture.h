#pragma once

#include "editedowner.h"

#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"

#include <QWidget>

// An owner with the run-time lists an enumeration editor reads and an enabled flag.
class ListOwner : public EditedOwner
{
    Q_OBJECT
    Q_PROPERTY(QVariant values READ values WRITE setValues)
    Q_PROPERTY(QVariant titles READ titles WRITE setTitles)
    Q_PROPERTY(QVariant groupValues READ groupValues WRITE setGroupValues)
    Q_PROPERTY(QVariant groupTitles READ groupTitles WRITE setGroupTitles)
    Q_PROPERTY(QVariant canEdit READ canEdit WRITE setCanEdit)

public:
    using EditedOwner::EditedOwner;

    QVariant values() const { return m_values; }
    void setValues(const QVariant &v) { setValueAndNotify(m_values, v, QStringLiteral("values")); }
    QVariant titles() const { return m_titles; }
    void setTitles(const QVariant &v) { setValueAndNotify(m_titles, v, QStringLiteral("titles")); }
    QVariant groupValues() const { return m_groupValues; }
    void setGroupValues(const QVariant &v)
    {
        setValueAndNotify(m_groupValues, v, QStringLiteral("groupValues"));
    }
    QVariant groupTitles() const { return m_groupTitles; }
    void setGroupTitles(const QVariant &v)
    {
        setValueAndNotify(m_groupTitles, v, QStringLiteral("groupTitles"));
    }
    QVariant canEdit() const { return m_canEdit; }
    void setCanEdit(const QVariant &v)
    {
        setValueAndNotify(m_canEdit, v, QStringLiteral("canEdit"));
    }

private:
    QVariant m_values;
    QVariant m_titles;
    QVariant m_groupValues;
    QVariant m_groupTitles;
    QVariant m_canEdit;
};

// A window that brings its own undo manager, so the name an edit leaves can be read.
class UndoWindow : public QWidget, public platform::Responder
{
    Q_OBJECT

public:
    UndoWindow() { m_undoManager.setGroupsByEvent(false); }
    platform::UndoManager *undoManager() const override { return &m_undoManager; }

    // An open undo step with something in it, named "untouched", that an edit may rename.
    void openStep()
    {
        m_undoManager.beginUndoGrouping();
        m_undoManager.registerUndo(&m_undoManager, [] {});
        m_undoManager.setActionName(QStringLiteral("untouched"));
    }
    // Closes the step; answers its name.
    QString closeStep()
    {
        m_undoManager.endUndoGrouping();
        return m_undoManager.undoActionName();
    }

private:
    mutable platform::UndoManager m_undoManager;
};
