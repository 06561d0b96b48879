// The frames of the list box and the description box and the list's scroll bar track, at
// whole and fractional scale factors. Qt takes the factor once, before the application
// exists, so each one is drawn and checked by a process of its own (render/QtRenderCheck).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace qv {
namespace {

class DrawnAtScale : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawnAtScale, FramesAndScrollBarTrack) {
    const QString factor = QString::fromLatin1(GetParam());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    env.insert(QStringLiteral("QUORVEX_RENDER_SCALE"), factor);
    // Only the factor given here: no other scaling from the screen or the desktop.
    env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    env.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
    env.remove(QStringLiteral("QT_STYLE_OVERRIDE"));
    QProcess check;
    check.setProcessEnvironment(env);
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(QUORVEX_RENDER_CHECK), {});
    ASSERT_TRUE(check.waitForStarted(10000));
    if (!check.waitForFinished(60000)) {
        check.kill();
        check.waitForFinished(5000);
        FAIL() << "no result in a minute";
    }
    const QString output = QString::fromLocal8Bit(check.readAll());
    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(check.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Qt, DrawnAtScale, ::testing::Values("1", "1.25", "1.5", "1.75", "2"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             QString name = QString::fromLatin1(info.param);
                             return "Factor" +
                                    name.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

}  // namespace
}  // namespace qv
