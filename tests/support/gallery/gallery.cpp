#include "gallery.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

Gallery::Gallery(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Ocellan Gallery"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    for (auto &column : m_columns) {
        column = new QVBoxLayout;
        column->setSpacing(12);
        row->addLayout(column, 1);
    }
}

void Gallery::addPage(const QString &title, const PageBuilder &builder)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(builder());
    QVBoxLayout *column = m_columns[m_pageCount++ % 2];
    if (column->count() > 0)
        column->takeAt(column->count() - 1);
    column->addWidget(box);
    column->addStretch(1);
}
