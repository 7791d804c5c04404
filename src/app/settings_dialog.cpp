/*
 * Builds the settings dialog in code and hands its values back through a callback. The constructor
 * fills each control from the arguments it gets, so the caller's settings stay untouched while the
 * player edits. On the accept button `chosen()` collects the controls into a fresh
 * `TableSettings`, which goes to `apply` together with the betting wait; on cancel nothing is
 * passed on. The object names serve the style sheet's selectors as well as lookups.
 */
#include "app/settings_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace {

// A number of seconds with arrow buttons beside it: the table's style hides a spin box's own.
QWidget* secondsRow(QWidget* parent, QSpinBox*& box, const char* name, int low, int high, int value)
{
    // `box` is an out parameter: the caller passes the member that `chosen()` or the accept
    // handler reads later. The widgets belong to `row`, and `row` to `parent`.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    box = new QSpinBox(row);
    box->setObjectName(QLatin1String(name));
    // The range has to be set before the value, since a spin box clamps to the range it has at
    // that moment. With 15 to 60, a stored wait of 70 shows as 60.
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" 초"));
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumWidth(72);
    const auto arrow = [&](Qt::ArrowType type, const QString& suffix, const QString& tip) {
        auto* button = new QToolButton(row);
        button->setObjectName(QLatin1String(name) + suffix);
        button->setArrowType(type);
        // Holding an arrow down repeats `clicked`, so the value keeps stepping until it reaches
        // the end of the range.
        button->setAutoRepeat(true);
        button->setToolTip(tip);
        return button;
    };
    QToolButton* down = arrow(Qt::DownArrow, QStringLiteral("Down"), QStringLiteral("1초 줄이기"));
    QToolButton* up = arrow(Qt::UpArrow, QStringLiteral("Up"), QStringLiteral("1초 늘리기"));
    QObject::connect(down, &QToolButton::clicked, box, &QSpinBox::stepDown);
    QObject::connect(up, &QToolButton::clicked, box, &QSpinBox::stepUp);
    layout->addWidget(down);
    layout->addWidget(box);
    layout->addWidget(up);
    layout->addStretch(1);
    return row;
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, int bettingWait, const TableSettings& settings, Apply apply)
    : QDialog(parent)
{
    // The style sheet below matches on this name, so renaming the dialog here alone would lose its
    // colours.
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("설정"));
    setModal(true);
    // Light on the table's dark green, as the table's message boxes are.
    setStyleSheet(
        QStringLiteral("QDialog#settingsDialog { background: #0f2a1c; border: 2px solid #c9a13e; }"
                       "QDialog#settingsDialog QLabel, QDialog#settingsDialog QCheckBox"
                       " { color: #f6ecc9; font-size: 10pt; }"
                       "QDialog#settingsDialog QLabel#settingsNote { color: #cfc39a; font-size: 9pt; }"));
    // Created without a parent; `addLayout` at the end of the constructor hands it to the dialog's
    // own layout.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("배팅 대기시간:"), secondsRow(this, wait_, "settingsWait", 15, 60, bettingWait));

    dealSpeed_ = new QComboBox(this);
    dealSpeed_->setObjectName(QStringLiteral("settingsDealSpeed"));
    const QString speedNames[] = {QStringLiteral("1초 (기본)"), QStringLiteral("0.5초 (연습)"),
                                  QStringLiteral("0.25초 (연습)")};
    // Names and ticks are paired by index, so a tick added to `kDealTicks` needs a name at the
    // same place in `speedNames`. The tick travels as the item's data, which `chosen()` reads
    // back. If no tick equals the given one, the first entry stays selected.
    for (std::size_t i = 0; i < TableSettings::kDealTicks.size(); ++i) {
        dealSpeed_->addItem(speedNames[i], TableSettings::kDealTicks[i]);
        if (TableSettings::kDealTicks[i] == settings.dealTickMs)
            dealSpeed_->setCurrentIndex(static_cast<int>(i));
    }
    form->addRow(QStringLiteral("딜 속도 (카드 한 장):"), dealSpeed_);
    // The default is also the lowest choice, so the result can be shown longer but not shorter.
    // `TableSettings::checked()` clamps to the same two bounds.
    form->addRow(QStringLiteral("결과 표시 시간:"),
                 secondsRow(this, result_, "settingsResult", TableSettings::kResultSecondsDefault,
                            TableSettings::kResultSecondsMost, settings.resultSeconds));

    sound_ = new QCheckBox(QStringLiteral("소리 켜기"), this);
    sound_->setObjectName(QStringLiteral("settingsSound"));
    sound_->setChecked(settings.sound);
    form->addRow(QStringLiteral("소리:"), sound_);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("settingsVolume"));
    volume_->setRange(0, 100);
    volume_->setValue(settings.volume);
    // Set by hand because `setChecked` ran before the connection below existed. A disabled slider
    // keeps its value, so switching the sound off does not lose the volume.
    volume_->setEnabled(settings.sound);
    connect(sound_, &QCheckBox::toggled, volume_, &QWidget::setEnabled);
    form->addRow(QStringLiteral("음량:"), volume_);

    auto* note = new QLabel(QStringLiteral("기본값: 대기 15초, 딜 1초, 결과 3초. 이 창이 열려 있는 동안 게임은 잠시 "
                                           "멈추고, 닫으면 그 자리에서 이어집니다."),
                            this);
    note->setObjectName(QStringLiteral("settingsNote"));
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("settingsOk"));
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("settingsCancel"));
    // `apply` is captured by copy, as the constructor's parameter is gone by the time a button is
    // pressed. It runs before `accept()` closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, [this, apply] {
        apply(wait_->value(), chosen());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

TableSettings SettingsDialog::chosen() const
{
    TableSettings s;
    s.dealTickMs = dealSpeed_->currentData().toInt();
    s.resultSeconds = result_->value();
    s.sound = sound_->isChecked();
    s.volume = volume_->value();
    return s;
}
