#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// A value of a live widget of the sample as tests give it and read it back: a Qt property by
// its name, or one of the few values Qt keeps elsewhere:
// - "textColor": the palette's colour of text (a label's window text), a QColor;
// - "items": a combo box's items, a QStringList;
// - "columnTitles": read only, a tree view's column titles as its model gives them, a
//   QStringList;
// - "iconName": the theme name of a button's icon, a QString;
// - "checkState": a check box's state, a Qt::CheckState as a number;
// - "document": a text edit's document, given as HTML and read as plain text;
// - "documentHtml": read only, the document as HTML, every format of it;
// - "documentRuns": read only, the document's runs of text as "text" followed by what sets the
//   run apart from plain text (" bold", " italic", " #aarrggbb" for its colour, " on #aarrggbb"
//   for its background), a QStringList; neighbours that read the same are one run;
// - "documentAlignment": read only, the alignment of the document's first paragraph as a number.
namespace livevalues {

QVariant value(const QWidget *widget, const QString &name);
void setValue(QWidget *widget, const QString &name, const QVariant &value);
// The value in the form setValue gives it back whole: a document as HTML, the rest as value().
QVariant restorableValue(const QWidget *widget, const QString &name);

} // namespace livevalues
