// The task framework as the task programs see it: stores, localisation and texts, task start,
// solution files, record and certificate, the base window, the message box and the help window.
#pragma once

#include "framework_state.h"
#include "help/help_window.h"
#include "qor_form.h"
#include "solution_files.h"
#include "stores/ini_name_value_tree.h"
#include "stores/localization.h"
#include "stores/name_value_tree.h"
#include "stores/task_texts.h"
#include "task_start.h"
