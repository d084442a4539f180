#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

// One window showing every view of the kit in its states. Each page is a titled section made
// by a function; later kits add theirs with addPage().
class Gallery : public QWidget
{
public:
    using PageBuilder = std::function<QWidget *()>;

    explicit Gallery(QWidget *parent = nullptr);
    void addPage(const QString &title, const PageBuilder &builder);

private:
    QVBoxLayout *m_columns[2];
    int m_pageCount = 0;
};

// The pages of the user-interface kit.
void addKitPages(Gallery &gallery);
// The chooser and the progress sheet of attaching.
void addAttachPages(Gallery &gallery);
// The text controls, segmented control, cells and split view of the kit.
void addTextPages(Gallery &gallery);
// The pages of the inspector kit.
void addInspectorPages(Gallery &gallery);
// The enumeration, menu-action and date editors over two selected objects.
void addEnumerationPages(Gallery &gallery);
// The value editors of the inspector kit over two selected objects.
void addValueEditorPages(Gallery &gallery);
