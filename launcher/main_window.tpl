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

# The second menu: pause, sound, settings, records and the replay being
# watched. Its settings items are checked while on, and the replay's items
# can be chosen only while one plays (the handlers show both).
[0x26010022 menu]
level = 0
text = 选项
hidden = off
disabled = off
checked = off
shortcut = none

[0x26010023 menu]
level = 1
text = 暂停
hidden = off
disabled = off
checked = off
shortcut = none
on selected = pause

[0x26010024 menu]
level = 1
text = 静音
hidden = off
disabled = off
checked = off
shortcut = none
on selected = mute

[0x26010021 menu]
level = 1
text = 按住空格起身
hidden = off
disabled = off
checked = off
shortcut = none
on selected = hold_to_rise

[0x26010025 menu]
level = 1
text = 设置…
hidden = off
disabled = off
checked = off
shortcut = none
on selected = settings

[0x26010026 menu]
level = 1
text = 记录…
hidden = off
disabled = off
checked = off
shortcut = none
on selected = records

# The score board of the portal the game posts to, in the browser.
[0x26010030 menu]
level = 1
text = 排行榜
hidden = off
disabled = off
checked = off
shortcut = none
on selected = score_board

[0x26010027 menu]
level = 1
text = 回放 ×1
hidden = off
disabled = on
checked = off
shortcut = none
on selected = replay_times_1

[0x26010028 menu]
level = 1
text = 回放 ×2
hidden = off
disabled = on
checked = off
shortcut = none
on selected = replay_times_2

[0x26010029 menu]
level = 1
text = 回放 ×4
hidden = off
disabled = on
checked = off
shortcut = none
on selected = replay_times_4

[0x2601002A menu]
level = 1
text = 回放：跳到下一画面
hidden = off
disabled = on
checked = off
shortcut = none
on selected = replay_next

[0x2601002B menu]
level = 1
text = 停止回放
hidden = off
disabled = on
checked = off
shortcut = none
on selected = replay_stop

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
