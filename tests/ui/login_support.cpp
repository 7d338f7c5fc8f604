/*
 * Builds the login view on the fixture's hub, optionally shows it, and seeds remembered logins
 * through the client cache. It also has small helpers for options, combo selection and control
 * frames. RecordingApp reads initHQFlag through delegate.view, which makeView keeps pointed at the
 * current view.
 */
#include "tests/ui/login_support.h"

#include "Classes/state/ClientInfo.h"
#include "tests/ui/ui_support.h"

#include <gtest/gtest.h>

namespace uitest {

LoginForm& LoginFixture::makeView()
{
    // A second call replaces the owned view and destroys the earlier one.
    view = std::make_unique<LoginForm>(QRectF(0, 0, EULogin::kViewWidth, EULogin::kViewHeight), app.hub.get());
    view->setDrawFlag(false);
    view->setShowDelegate(&delegate);
    delegate.view = view.get();
    return *view;
}

LoginForm& LoginFixture::showView()
{
    LoginForm& shown = makeView();
    // A failed showActive is recorded, but the view is still prepared.
    EXPECT_TRUE(showActive(shown));
    shown.onViewWillAppear();
    return shown;
}

void LoginFixture::remember(const state::LoginInfo& login, const QList<state::LoginInfo>& logins)
{
    state::ClientInfo* client = app.hub->clientinfos();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->caches->SaveLoginInfo(&login));
    const state::MultizhLogininfo list{logins.isEmpty() ? QList<state::LoginInfo>{login} : logins};
    EXPECT_TRUE(client->caches->SaveMultiloginInfo(&list));
    app.hub->logoutTrade();
}

state::LoginInfo rememberedLogin(const QString& account, int naqfs, const QString& branch)
{
    state::LoginInfo login;
    login.bsavezh = true;
    login.m_rawzjzh = account;
    login.naqfs = naqfs;
    login.m_rawbranchid = branch;
    return login;
}

testkit::HubOverSimulators::Options withConfig(const QList<std::pair<QString, QString>>& edits)
{
    testkit::HubOverSimulators::Options options;
    options.configEdits = edits;
    return options;
}

void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand.
    emit box->activated(index);
}

QRect frameInView(const QWidget* control, const QWidget* view)
{
    // The view must be an ancestor of control for mapTo.
    return QRect(control->mapTo(view, QPoint(0, 0)), control->size());
}

} // namespace uitest
