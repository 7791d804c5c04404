#pragma once

#include "app/table_settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;

// 설정: the betting wait, the deal speed, the result's time and the sound in one dialog. It
// shows the values it is given and hands the chosen ones to `apply` on 확인; it keeps none.
class SettingsDialog : public QDialog {
public:
    using Apply = std::function<void(int bettingWait, const TableSettings& settings)>;
    SettingsDialog(QWidget* parent, int bettingWait, const TableSettings& settings, Apply apply);

private:
    TableSettings chosen() const;

    QSpinBox* wait_ = nullptr;
    QComboBox* dealSpeed_ = nullptr;
    QSpinBox* result_ = nullptr;
    QCheckBox* sound_ = nullptr;
    QSlider* volume_ = nullptr;
};
