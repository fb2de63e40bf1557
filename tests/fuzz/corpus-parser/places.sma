#include amxmodx
#define PLUGIN "P"
#define VERSION "1"
#define AUTHOR "A"

public plugin_init()

{
register_plugin(PLUGIN, VERSION, AUTHOR)
register_clcmd("say /m", "server_menu" )
}

public server_menu(id)
{

new i_Menu = menu_create("T", "MMENU" )
menu_additem(i_Menu, "a", "1", 0)
menu_additem(i_Menu, "b", "2", ADMIN_KICK)
menu_additem(i_Menu, "c", "3", ADMIN_RCON)

menu_setprop(i_Menu, MPROP_NEXTNAME, "Next")
menu_setprop(i_Menu, MPROP_BACKNAME, "Back")
menu_setprop(i_Menu, MPROP_EXITNAME, "Quit")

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
amxclient_cmd(id, "say", "/rtv" )
}
case 2:
{
amxclient_cmd(id, "amx_kick", "Vasya", "1" )
}
case 3:
{
server_cmd("sv_restart 1" )
}
}

menu_destroy(menu)
return PLUGIN_HANDLED

}
//Created by ZOLVYR(Quintarel

