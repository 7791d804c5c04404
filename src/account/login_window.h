#pragma once

#include "account/tform2.h"
#include "app/tform1.h"

#include <QDialog>

#include <memory>

class QtDesktop;

// The login window `Form2`: shows the login state and forwards the player's clicks, typing
// and ticks to the handlers of TForm2. It keeps no state of its own.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoginWindow(TForm2& form);
    ~LoginWindow() override;

    // Copies the login state into the widgets.
    void sync();

public slots:
    // Escape closes nothing: the window ends only through its own buttons.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    // A close from outside the window's buttons (the window manager, Alt+F4) is leaving.
    void closeEvent(QCloseEvent* event) override;

private:
    struct Widgets;
    void buildLoginTab(QWidget* tab);
    void buildMemberPanel(QWidget* parent);
    void buildInformationTab(QWidget* tab);
    void buildHistoryTab(QWidget* tab, bool sent);
    void connectHandlers();
    void setKeyboardOrder();
    void handle(void (TForm2::*handler)());
    void handle(const std::function<void()>& handler);
    void syncLoginTab();
    void syncMemberPanel();
    void syncHistories();
    void syncFocus();

    TForm2& form;
    std::unique_ptr<Widgets> w;
    bool shown = false;
};

// The login window as the main window reaches it: the controller and its view, alive for
// the rest of the run once created.
class LoginWindowLinkImpl : public LoginWindowLink {
public:
    LoginWindowLinkImpl(QtDesktop& desktop, TForm1& form1);

    void showModal() override;
    bool out_form2() const override { return form.state.out_form2; }
    QString myid1() const override { return form.state.myid1; }
    QString mypassword1() const override { return form.state.mypassword1; }
    void SpeedButton2Click() override;

    TForm2 form;
    LoginWindow window;
};
