// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VirtualKeys.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform {
namespace {

// Keys outside the contiguous ranges handled below.
// clang-format off
constexpr std::pair<int, int> kKeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},         {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},         {Qt::Key_Escape, VK_ESCAPE},    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, 33},           {Qt::Key_PageDown, 34},         {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},        {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},           {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Menu, 93},             {Qt::Key_NumLock, 144},         {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},       {Qt::Key_Colon, 186},           {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},            {Qt::Key_Comma, 188},           {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},          {Qt::Key_Slash, 191},           {Qt::Key_QuoteLeft, 192},
    {Qt::Key_BracketLeft, 219},     {Qt::Key_Backslash, 220},       {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_Super_L, VK_LWIN},     {Qt::Key_Super_R, VK_RWIN},     {Qt::Key_AltGr, VK_RMENU},
    // Shifted symbols of a US keyboard report the key that carries them.
    {Qt::Key_Exclam, '1'},          {Qt::Key_At, '2'},              {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},          {Qt::Key_Percent, '5'},         {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},       {Qt::Key_Asterisk, '8'},        {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},      {Qt::Key_Underscore, 189},      {Qt::Key_Less, 188},
    {Qt::Key_Greater, 190},         {Qt::Key_Question, 191},        {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BraceLeft, 219},       {Qt::Key_Bar, 220},             {Qt::Key_BraceRight, 221},
    {Qt::Key_QuoteDbl, 222},
};
// clang-format on

// The numeric pad, as Windows reports it with Num Lock on.
// clang-format off
constexpr std::pair<int, int> kKeypadTable[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, 111},
};
// clang-format on

int lookup(const auto& table, int qtKey)
{
    // A linear search in which the first match wins. No table entry maps to 0, so 0 can stand for
    // "not found".
    auto it = std::find_if(std::begin(table), std::end(table), [qtKey](const auto& e) { return e.first == qtKey; });
    return it == std::end(table) ? 0 : it->second;
}

} // namespace

// The keypad is tried first because the same Qt key means something else there: Key_Asterisk gives
// 106 with KeypadModifier but '8' (56) without. A keypad key that the keypad table lacks falls
// through to the general rules, so the keypad's Key_Enter still becomes VK_RETURN.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        // Key_5 on the keypad gives 96 + 5 = 101; in the main row it gives '5', which is 53.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
        if (int vk = lookup(kKeypadTable, qtKey)) return vk;
    }
    // Digits and letters have consecutive codes on both sides, and the Windows codes equal the
    // ASCII digits and capitals. Qt names a letter key by its capital whether or not Shift is
    // down, so no case needs handling.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    // F1 to F24 become 112 to 135; F10 gives 112 + 9 = 121, the value of VK_F10.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    return lookup(kKeyTable, qtKey);
}

// The event's modifiers must go along, as they alone tell a keypad key from its twin in the main
// block.
int VirtualKeyFromEvent(const QKeyEvent& event) { return VirtualKeyFromQt(event.key(), event.modifiers()); }

// Takes a code that VirtualKeyFromQt returned, not a Qt key. VK_RMENU is listed because AltGr maps
// to it; 0, Caps Lock (20) and Num Lock (144) give false.
bool IsModifierKey(int virtualKey)
{
    constexpr int modifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN, VK_RMENU};
    return std::find(std::begin(modifiers), std::end(modifiers), virtualKey) != std::end(modifiers);
}

} // namespace platform
