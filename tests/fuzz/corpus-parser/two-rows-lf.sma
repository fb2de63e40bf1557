#include amxmodx
#define PLUGIN "Мой первый плагин!"
#define VERSION "0.1"
#define AUTHOR "Я"

public plugin_init()

{
register_plugin(PLUGIN, VERSION, AUTHOR)
register_clcmd("say /servermenu", "server_menu" )
}

public server_menu(id)
{

new i_Menu = menu_create("Мое первое меню представляет:", "MMENU" )
menu_additem(i_Menu, "Правила", "1", 0)
menu_additem(i_Menu, "Кик", "2", ADMIN_KICK|ADMIN_BAN)

menu_setprop(i_Menu, MPROP_NEXTNAME, "Вперед")
menu_setprop(i_Menu, MPROP_BACKNAME, "Назад")
menu_setprop(i_Menu, MPROP_EXITNAME, "Выход")

menu_display(id, i_Menu, 0)

return PLUGIN_HANDLED
}
public MMENU(id, menu, item)
{
if (item == MENU_EXIT)
{
menu_destroy(menu)

return PLUGIN_HANDLED
}
new s_Data[6], s_Name[64], i_Access, i_Callback

menu_item_getinfo(menu, item, i_Access, s_Data, charsmax(s_Data), s_Name, charsmax(s_Name), i_Callback)

new i_Key = str_to_num(s_Data)

switch(i_Key)
{

case 1:
{
client_cmd(id, "say /rules" )
}
case 2:
{
client_cmd(id, "amx_kickmenu" )
}
}

menu_destroy(menu)
return PLUGIN_HANDLED

}
//Created by ZOLVYR(Quintarel

