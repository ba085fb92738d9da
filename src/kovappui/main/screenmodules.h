#pragma once

// The screens' QML modules are linked in statically: their plugins register when the program starts. One
// source file of each program that shows screens includes this (with KovsScreens linked), once: an import
// is a definition.

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kovs_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Kovs_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Kovs_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Kovs_FilesPlugin)
Q_IMPORT_QML_PLUGIN(Kovs_ModelChoicePlugin)
Q_IMPORT_QML_PLUGIN(Kovs_UsagePlugin)
Q_IMPORT_QML_PLUGIN(Kovs_SkillsPlugin)
Q_IMPORT_QML_PLUGIN(Kovs_ConnectionsPlugin)
Q_IMPORT_QML_PLUGIN(Kovs_DelegationPlugin)
Q_IMPORT_QML_PLUGIN(Kovs_ConversationPlugin)
Q_IMPORT_QML_PLUGIN(Kovs_GroupsPlugin)
Q_IMPORT_QML_PLUGIN(Kovs_SchedulePlugin)
Q_IMPORT_QML_PLUGIN(KovsPlugin)
