#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class PZJumpToInstanceSheetController;
class QWidget;

// Told the instance address the user entered; implemented by the main window controller.
class PZJumpToInstanceSheetControllerDelegate
{
public:
    virtual ~PZJumpToInstanceSheetControllerDelegate() = default;
    virtual void jumpToInstanceSheetControllerDidJumpToInstance(
        PZJumpToInstanceSheetController *controller, quint64 instance)
        = 0;
};

// The sheet that asks for a component's instance address ("0x7f…", or decimal) and hands it to
// its delegate. Created once by the main window controller; keeps the last address entered.
class PZJumpToInstanceSheetController : public QObject
{
    Q_OBJECT

public:
    explicit PZJumpToInstanceSheetController(QObject *parent = nullptr);
    ~PZJumpToInstanceSheetController() override;

    PZJumpToInstanceSheetControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZJumpToInstanceSheetControllerDelegate *delegate) { m_delegate = delegate; }

    // The entered address; none while the field holds no number.
    std::optional<quint64> instance() const;
    void setInstance(std::optional<quint64> instance);

    QDialog *window();
    QLineEdit *field() const { return m_field; }

    // Begins the sheet on the window.
    void beginSheetModalForWindow(QWidget *window);
    // Ends the sheet without telling the delegate.
    void cancel();
    // With an address: ends the sheet, then tells the delegate. Without: the sheet stays.
    void confirm();

private:
    void end();

    PZJumpToInstanceSheetControllerDelegate *m_delegate = nullptr;
    QPointer<QDialog> m_window;
    QPointer<QLineEdit> m_field;
};
