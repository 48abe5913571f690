// The task framework as the task programs see it: stores, localisation and texts, task start,
// solution files, record and certificate, the base window and the message box. The help window
// is the help library's (help/help_window.h).
#pragma once

#include "framework_state.h"
#include "qor_form.h"
#include "solution_files.h"
#include "stores/ini_name_value_tree.h"
#include "stores/localization.h"
#include "stores/name_value_tree.h"
#include "stores/task_texts.h"
#include "task_start.h"
