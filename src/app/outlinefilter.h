#pragma once

#include "connection/treenodepredicate.h"
#include "uikit/actionbar.h"

#include <QAction>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class PZInterfaceTreeNode;

// The outline's filters: the search text (the name filter) and the three kind filters, read
// from the preferences and stored there as the user changes them; the predicate built from
// them; and the search bar whose field and menu change them. Owned by the outline controller,
// which hears of each change the user makes and applies the predicate to the rows.
class PZOutlineFilter : public QObject
{
    Q_OBJECT

public:
    // Reads the filters stored by the last run.
    explicit PZOutlineFilter(QObject *parent = nullptr);

    bool constraintsFilter() const { return m_constraintsFilter; }
    bool cellsFilter() const { return m_cellsFilter; }
    bool layersFilter() const { return m_layersFilter; }
    QString text() const { return m_text; }
    bool isNameFilterOn() const { return !m_text.isEmpty(); }
    // The predicate last built; null when none is on.
    PZTreeNodePredicatePtr predicate() const { return m_predicate; }
    // A new predicate of the four filters (a new one each time, so that the rows are filtered
    // again), kept as the last built.
    PZTreeNodePredicatePtr buildPredicate();

    // Adopts the text as the name filter and stores it.
    void setText(const QString &text);
    // Each turns its kind filter over and stores it.
    void toggleConstraints();
    void toggleCells();
    void toggleLayers();
    // Empties the search field and the name filter; the stored text stays what the user typed
    // last. The caller applies the filters.
    void clearText();

    // Whether only the name filter hides the node: its kind filters let it or a node below it
    // (which keeps it among the rows) pass.
    bool isHiddenOnlyByText(const PZInterfaceTreeNode *node) const;

    // Makes the bar with the search field and its menu of kind filters.
    PZActionBar *createSearchBar();
    PZActionBar *searchBar() const { return m_searchBar; }
    QLineEdit *searchField() const { return m_searchField; }
    // The search field's menu of kind filters, and the action that opens it.
    QMenu *menu() const { return m_menu; }
    QAction *menuAction() const { return m_menuAction; }

signals:
    // The user changed a filter; the new filters are to be applied.
    void changed();

private:
    bool isOn() const;
    void setKindFilter(bool &filter, QLatin1StringView key);
    void updateImage();
    void updateMenuMarks();

    bool m_constraintsFilter = false;
    bool m_cellsFilter = false;
    bool m_layersFilter = false;
    QString m_text;
    PZTreeNodePredicatePtr m_predicate;
    // Whether the menu's image shows a filter on.
    bool m_imageOn = false;

    QPointer<PZActionBar> m_searchBar;
    QPointer<QLineEdit> m_searchField;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_menuAction;
    QPointer<QAction> m_constraintsAction;
    QPointer<QAction> m_cellsAction;
    QPointer<QAction> m_layersAction;
};
