/*
 * Sets up what each table test starts from. The Qt application is created once per process and
 * shared, while the form, its folder and the loopback service are new for every test.
 */
#include "table_fixture.h"

#include <QGuiApplication>

void ensure_qt_app()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tovix-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

namespace {
// Called while `form` is being initialised, so the application exists before the form's
// constructor runs.
QString prepared_folder(QTemporaryDir& dir)
{
    ensure_qt_app();
    return dir.path();
}
}  // namespace

TableFixture::TableFixture() : form(desktop, prepared_folder(folder)), s(form.state)
{
    form.seedSource = [] { return 12345u; };
    service.script("/point_a.php", ScriptedServer::text("ok"));
    s.home_url = service.baseUrl();
    s.myurl = service.baseUrl();
}

void set_shoe(TableState& state, std::initializer_list<int> codes)
{
    state.ListBox3.clear();
    for (int code : codes)
        state.ListBox3.append(QString::number(code));
}
