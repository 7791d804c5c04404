// The table as Orca hears it: the accessibility tree read over AT-SPI by a second process, in
// a D-Bus session of the test's own with Qt's accessibility switched on.
#include "gui_harness.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Set only in the environment of the second process. Both tests look at it with opposite
// conditions, so one executable can play either half.
const char* const kChildSwitch = "TOVIX_AT_SPI_CHILD";

// Prints "role|name|description" for the nodes of the applications on the AT-SPI bus, down to
// the first hidden one, leaving out the cells of tables and lists.
const char* const kDumpScript = R"(
import pyatspi
def walk(node, depth):
    try:
        print(node.getRoleName() + "|" + node.name.replace("\n", " ") + "|" + node.description.replace("\n", " "))
    except Exception:
        return
    # Hidden parts and the cells of tables and lists are left out; it keeps the walk short.
    showing = depth < 2 or node.getState().contains(pyatspi.STATE_SHOWING)
    if showing and depth < 14 and node.getRoleName() not in ("table", "list", "tree table"):
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None:
        walk(app, 0)
)";

// Runs this same executable again inside a private D-Bus session, filtered to the AtSpiChild test,
// and judges it by its exit code and printed summary.
TEST(AtSpi, TheTableReadsAsAScreenReaderHearsIt)
{
    // Keeps a process that is already the child from starting another one.
    if (qEnvironmentVariableIsSet(kChildSwitch))
        GTEST_SKIP() << "the parent's half";
    ensure_gui_app();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildSwitch), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Merged, so a failure message below carries the child's test report together with its error
    // output.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The accessibility bus is up before the table's bridge looks for it.
    const QString command = QStringLiteral(
                                "/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' && "
                                "exec '%1' --gtest_filter=AtSpiChild.*")
                                .arg(QCoreApplication::applicationFilePath());
    // The && stops the chain if Python cannot reach the accessibility registry; the test program
    // then never starts, and the nonzero exit code comes back through dbus-run-session.
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), command});
    // Two minutes leave room for the child's own wait of up to 60 seconds for the reader.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped test also exits with 0, so the exit code alone would not show that the child's
    // test really ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

class AtSpiChild : public ProgramFixture {
protected:
    void SetUp() override
    {
        // Skipping during set-up keeps the test body from running in an ordinary run of the whole
        // suite.
        if (!qEnvironmentVariableIsSet(kChildSwitch))
            GTEST_SKIP() << "runs in a D-Bus session of its own";
    }
};

TEST_F(AtSpiChild, NamesAndDescriptions)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    // The newest result comes first in this list, while the description reads from the oldest, so
    // B, P here is expected below as "P B".
    state().gameListBox = {QStringLiteral("B"), QStringLiteral("P")};
    program->window.sync();
    // The script does not descend below hidden nodes, so the panel has to be open for its tabs to
    // be printed.
    click(QStringLiteral("trainingButton"));

    QProcess reader;
    // Kept apart so that Python's warnings cannot mix with the node lines parsed below.
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(kDumpScript)});
    // The table answers the reader's questions while it waits.
    ASSERT_TRUE(wait_until([&] { return reader.state() == QProcess::NotRunning; }, 60000));
    const QStringList nodes = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n');
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();

    // Finds the first line whose name field matches exactly. With no match it returns an empty
    // string, which fails the checks below instead of stopping them.
    const auto node = [&](const QString& name) {
        for (const QString& line : nodes)
            if (line.section(u'|', 1, 1) == name)
                return line;
        return QString();
    };
    for (const char* name : {"메인 로드", "6매 로드", "중국점 1군", "중국점 2군", "중국점 3군", "배팅 대기시간",
                             "1,000 칩", "10,000,000 칩", "PLAYER 배팅", "보유금액", "덱위치", "훈련센터"})
        EXPECT_FALSE(node(QString::fromUtf8(name)).isEmpty()) << name << " is not in the tree";
    // Taking everything from the third field on keeps a description whole even if it contains a
    // bar itself.
    EXPECT_EQ(node(QStringLiteral("메인 로드")).section(u'|', 2), QStringLiteral("최근 결과 (오래된 것부터): P B"));
    EXPECT_TRUE(node(QStringLiteral("배팅 대기시간")).startsWith(QStringLiteral("spin button|")));
    // The bar after the role matters: without it the pattern would also take in "page tab list"
    // nodes.
    const QStringList tabs = nodes.filter(QRegularExpression(QStringLiteral("^page tab\\|")));
    EXPECT_TRUE(tabs.contains(QStringLiteral("page tab|확률|"))) << tabs.join(u',').toStdString();
    for (const QString& line : nodes) {
        if (line.startsWith(QStringLiteral("push button|")) || line.startsWith(QStringLiteral("slider|"))) {
            EXPECT_FALSE(line.section(u'|', 1, 1).trimmed().isEmpty()) << line.toStdString() << " has no name";
        }
    }
}

}  // namespace
