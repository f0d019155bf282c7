/*
 * Runs three short-lived bindings in turn, so nothing they register may refer back to them.
 */
#include "mvvm/binding/initial_binding.h"

#include "mvvm/home/home_binding.h"
#include "mvvm/main/main_binding.h"
#include "mvvm/setting/setting_binding.h"

void InitialBinding::dependencies()
{
    MainBinding().dependencies();
    HomeBinding().dependencies();
    SettingBinding().dependencies();
}
