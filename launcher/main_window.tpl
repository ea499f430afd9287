# The main window of Kestrimo. Read by the run time at start; every setting
# of an entry's kind must be present. Identifiers are 32-bit, in hex.
# Bindings are "on <event> = <handler>", handlers named by the program.

window 0x52010001

# The window's own entry. Its stored place is not used: it starts centred.
[0x06010000 window]
name = 主窗口
left = 50
top = 50
width = 727
height = 629
start_position = centred
border = resizable
control_box = on
maximise_box = on
minimise_box = on
movable = on
in_taskbar = on
always_on_top = off
escape_closes = on
enter_moves_focus = off
f1_help = off
drag_anywhere = off
# 0xFF000000 stands for the system's default background.
background = 0xFF000000
background_picture = none
background_sound = none
shape = rectangular
icon = program
caption = Kestrimo 意见和建议请到本项目的问题跟踪处留言
visible = yes
enabled = yes
pointer = default
on size_changed = size_changed

[0x26010016 menu]
level = 0
text = 菜单
hidden = off
disabled = off
checked = off
shortcut = none

[0x26010017 menu]
level = 1
text = 刷新_Flash
hidden = off
disabled = off
checked = off
shortcut = none
on selected = reload

[0x2601001B menu]
level = 1
text = 结束_Over
hidden = off
disabled = off
checked = off
shortcut = none
on selected = end

[0x26010020 menu]
level = 1
text = 关于_Fuck
hidden = off
disabled = off
checked = off
shortcut = none
on selected = about

# A setting: checked while on (the handler shows the stored setting).
[0x26010021 menu]
level = 1
text = 按住空格起身
hidden = off
disabled = off
checked = off
shortcut = none
on selected = hold_to_rise

# The browser box: its stored place is replaced by the first size change.
[0x16010002 browser]
name = 超文本浏览框1
left = 368
top = 184
width = 0
height = 8
visible = yes
enabled = yes
tab_stop = yes
tab_order = 0
text_size = 2
offline = off
silent = off
start_address =
