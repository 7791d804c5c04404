/*
 * Checks the roads command of tovix-sim from outside: the tests start the program with a string of
 * results and read back its exit code, its JSON or the pictures it writes. The helpers start the
 * process and build the expected string arrays. No run depends on an earlier one, as the results
 * are given on the command line.
 */
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SimRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A missing variable or a timeout is recorded as a failure and returns exitCode -1, which no test
// accepts, so callers need no check of their own.
SimRun run_sim(const QStringList& args)
{
    const QByteArray sim = qgetenv("TOVIX_SIM");
    SimRun run;
    if (sim.isEmpty()) {
        ADD_FAILURE() << "TOVIX_SIM is not set";
        return run;
    }
    QProcess process;
    process.start(QString::fromLocal8Bit(sim), args);
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "tovix-sim did not finish";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QJsonArray lines(std::initializer_list<const char*> items)
{
    QJsonArray array;
    for (const char* item : items)
        array.append(QString::fromLatin1(item));
    return array;
}

// Five Bankers, a tie, five Bankers and a super 6. The main road runs down column 0 and
// along row 8; road 1 takes marks 7..12 (all Banker) and swaps at its fifth repeat; road 2
// takes marks 11 and 12; road 3 none; the six-row road fills columns 0 and 1.
TEST(RoadsCommand, PrintsTheRoadListsOfASequence)
{
    const SimRun run = run_sim({"roads", "--results", "BBBBBTBBBBBS"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.constData();
    QJsonObject expected;
    // Newest mark first, as column,row. Marks 1 to 9 fill rows 0 to 8 of column 0, the tie taking
    // a cell of its own as mark 6; marks 10 to 12 then go right along row 8 to 3,8.
    expected["mainbox"] = lines({"3,8", "2,8", "1,8", "0,8", "0,7", "0,6", "0,5", "0,4", "0,3", "0,2", "0,1", "0,0"});
    expected["mainbox2"] = lines({"1,5", "1,4", "1,3", "1,2", "1,1", "1,0", "0,5", "0,4", "0,3", "0,2", "0,1", "0,0"});
    // Marks 7 to 10 take 0,0 to 0,3 and have 18 in the list below; marks 11 and 12 open column 1
    // with 19.
    expected["subbox2"] = lines({"1,1", "1,0", "0,3", "0,2", "0,1", "0,0"});
    expected["subbox"] = lines({"19", "19", "18", "18", "18", "18"});
    expected["subbox22"] = lines({"0,1", "0,0"});
    expected["subboxx"] = lines({"20", "20"});
    expected["subbox222"] = QJsonArray();
    expected["subboxxx"] = QJsonArray();
    expected["Label1"] = "1/5-5";
    expected["tags"] = lines({"player", "banker", "banker"});
    // Whole objects are compared, so an extra or missing key fails as well.
    EXPECT_EQ(document.object(), expected) << run.out.constData();
}

TEST(RoadsCommand, FirstResultOfAnyKindStartsInTheFirstCell)
{
    for (const char* letter : {"P", "B", "S", "T"}) {
        const SimRun run = run_sim({"roads", "--results", letter});
        ASSERT_EQ(run.exitCode, 0) << letter;
        const QJsonObject result = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(result["mainbox"].toArray(), lines({"0,0"})) << letter;
        EXPECT_EQ(result["mainbox2"].toArray(), lines({"0,0"})) << letter;
        EXPECT_EQ(result["Label1"].toString(), "0/0-0") << letter;
    }
}

TEST(RoadsCommand, RejectsOtherLettersAndMissingResults)
{
    // The cases are a wrong letter between good ones, lower-case letters, no --results, and
    // --results with no value.
    for (const QStringList& args : {QStringList{"roads", "--results", "BXP"}, QStringList{"roads", "--results", "bp"},
                                    QStringList{"roads"}, QStringList{"roads", "--results"}}) {
        const SimRun run = run_sim(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("tovix-sim: ")) << run.err.constData();
    }
}

TEST(RoadsCommand, WritesTheFiveRoadPictures)
{
    QTemporaryDir dir;
    // This folder does not exist yet, so the program has to make it.
    const QString pictures = dir.filePath("pictures");
    const SimRun run = run_sim({"roads", "--results", "BBPPB", "--pictures", pictures});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();

    const QSize sizes[] = {{1483, 278}, {549, 120}, {904, 90}, {904, 90}, {904, 90}};
    for (int k = 1; k <= 5; ++k) {
        const QImage picture(QDir(pictures).filePath(QStringLiteral("grd%1.bmp").arg(k)));
        ASSERT_FALSE(picture.isNull()) << k;
        EXPECT_EQ(picture.size(), sizes[k - 1]) << k;
    }
    // The main road's third column holds a mark; the six-row road's second column none.
    const QImage main(QDir(pictures).filePath("grd1.bmp"));
    // BBPPB changes side twice, so the last B opens column 2 of the main road.
    EXPECT_NE(main.pixel(75, 15), qRgb(255, 255, 255));
    const QImage six(QDir(pictures).filePath("grd2.bmp"));
    // Five marks fill only rows 0 to 4 of the first column, so the second is still blank.
    EXPECT_EQ(six.pixel(30, 10), qRgb(255, 255, 255));
}

}  // namespace
