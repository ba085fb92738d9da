#pragma once

// The screens' QML modules are static libraries without plugins: each module registers its types when the
// program starts, from its generated registration file, which the linker keeps only if something names it.
// One source file of each program that shows screens includes this, once (with KovsScreens linked); the
// engine finds each module's qmldir and files in the resources (qrc:/Kovs/...).

void qml_register_types_Kovs();
void qml_register_types_Kovs_Theme();
void qml_register_types_Kovs_Shell();
void qml_register_types_Kovs_SignIn();
void qml_register_types_Kovs_Settings();
void qml_register_types_Kovs_Files();
void qml_register_types_Kovs_ModelChoice();
void qml_register_types_Kovs_Usage();
void qml_register_types_Kovs_Skills();
void qml_register_types_Kovs_Connections();
void qml_register_types_Kovs_Delegation();
void qml_register_types_Kovs_Conversation();
void qml_register_types_Kovs_Groups();
void qml_register_types_Kovs_Schedule();

namespace {

[[gnu::used]] void (*const screenModuleRegistrations[])() = {
    &qml_register_types_Kovs,
    &qml_register_types_Kovs_Theme,
    &qml_register_types_Kovs_Shell,
    &qml_register_types_Kovs_SignIn,
    &qml_register_types_Kovs_Settings,
    &qml_register_types_Kovs_Files,
    &qml_register_types_Kovs_ModelChoice,
    &qml_register_types_Kovs_Usage,
    &qml_register_types_Kovs_Skills,
    &qml_register_types_Kovs_Connections,
    &qml_register_types_Kovs_Delegation,
    &qml_register_types_Kovs_Conversation,
    &qml_register_types_Kovs_Groups,
    &qml_register_types_Kovs_Schedule,
};

} // namespace
